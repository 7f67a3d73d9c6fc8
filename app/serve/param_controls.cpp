#include "app/serve/param_controls.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

nlohmann::json Control(const char* name, const char* caption, const std::string& help,
                       const char* kind) {
  return {{"name", name}, {"caption", caption}, {"help", help}, {"kind", kind}};
}

nlohmann::json WithOptions(nlohmann::json control, const Options& options) {
  for (const auto& [value, caption] : options) {
    control["options"].push_back({{"value", value}, {"caption", caption}});
  }
  return control;
}

nlohmann::json WithPicker(nlohmann::json control, const char* picker) {
  control["picker"] = picker;
  return control;
}

}  // namespace

nlohmann::json ParamControls(TLocale locale) {
  const std::string date = locale == TLocale::enUS ? "mm/dd/yyyy" : "dd/mm/aaaa";
  const std::string interval = "Códigos e faixas, como 1,3-5; vazio: todos";
  return nlohmann::json::array({
      Control("pDataInicial", "Data inicial", date, "date"),
      Control("pDataFinal", "Data final", date + ", não antes da inicial", "date"),
      WithOptions(Control("pModelo", "Modelo", "Lançamentos lista cada lançamento", "select"),
                  {{"1", "1 - Lançamentos"}, {"2", "2 - Totais"}}),
      WithOptions(Control("pQuebra", "Quebra", "Só no modelo de lançamentos", "select"),
                  {{"1", "1 - Imposto"}, {"2", "2 - Documento fiscal"}}),
      Control("pTotalizarPessoa", "Totalizar por pessoa", "Só na quebra por imposto", "check"),
      Control("pIncluirDadosPessoa", "Incluir dados da pessoa", "Inscrições e estado", "check"),
      WithOptions(Control("pImposto", "Impostos", "Só na quebra por imposto", "digits"),
                  {{"2", "INSS"},
                   {"3", "IRRF"},
                   {"4", "IRPJ"},
                   {"5", "ISSQN"},
                   {"6", "PIS"},
                   {"7", "COFINS"},
                   {"8", "CSLL"}}),
      WithOptions(Control("pTipoMovimento", "Movimento", "Entradas e saídas", "digits"),
                  {{"1", "Entradas"}, {"2", "Saídas"}}),
      WithPicker(Control("pCodigoEstab", "Estabelecimentos", interval, "interval"),
                 "establishments"),
      WithPicker(Control("pCodigoPessoa", "Pessoas", interval, "interval"), "persons"),
      WithPicker(Control("pCodigoImposto", "Código do imposto",
                         "Sem variação, só a variação 0 do código", "taxcode"),
                 "taxes"),
      WithPicker(Control("pVariacaoImposto", "Variação do imposto", "Com o código", "taxcode"),
                 "taxes"),
      WithOptions(Control("pOrdenar", "Ordenar por", "Ordem dos lançamentos", "select"),
                  {{"1", "1 - Número do lançamento"},
                   {"2", "2 - Data e documento"},
                   {"3", "3 - Documento"}}),
      Control("pImpressaoIndividual", "Impressão individual", "Cada empresa à parte", "check"),
  });
}
