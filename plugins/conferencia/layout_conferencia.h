// What the conference expects of its layout (layouts/conferencia_retencoes.json): the sections it
// prints, the report fields it sets and the column headings of each model, which section 1 holds
// all of, hidden until the run shows those of its model.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "retidos/plugin/report.h"

namespace retidos::conferencia {

namespace secao {
inline constexpr int kCabecalho = 1;        // page header: the column headings
inline constexpr int kTitulo = 2;           // a movement's or an event's heading
inline constexpr int kRecolhimento = 3;     // model 1: one code, tax or establishment of a month
inline constexpr int kTotalMes = 4;         // model 1: a month's total
inline constexpr int kTotalMovimento = 10;  // model 1: a movement's total for the company
inline constexpr int kDarf = 11;            // model 1: the DARF of a revenue code in a month
inline constexpr int kEvento = 5;           // model 2: one group of an IRRF event (R-40xx)
inline constexpr int kTotalEvento = 6;      // model 2: an IRRF event's total
// Model 2's INSS events (R-20xx, and the individuals' INSS) have three amounts: their line gives
// the counterpart the width the IRRF events' amounts take.
inline constexpr int kEventoInss = 12;
inline constexpr int kTotalEventoInss = 13;
inline constexpr int kAchado = 7;       // model 3: one finding of a posting
inline constexpr int kTotalAchado = 8;  // model 3: the count of a finding
inline constexpr int kEspaco = 9;       // a blank line after a total
}  // namespace secao

namespace campo {
inline constexpr std::string_view kModelo = "RModelo";
inline constexpr std::string_view kTipo = "RTipo";
inline constexpr std::string_view kTitulo = "CTitulo";
inline constexpr std::string_view kTotal = "CTotal";
inline constexpr std::string_view kTributo = "CTributo";
inline constexpr std::string_view kCodigo = "CCodigo";
inline constexpr std::string_view kCnpj = "CCnpj";
inline constexpr std::string_view kApuracao = "CApuracao";
inline constexpr std::string_view kDataBase = "CDataBase";
inline constexpr std::string_view kVencimento = "CVencimento";
inline constexpr std::string_view kVencimentoTexto = "CVencimentoTexto";
inline constexpr std::string_view kLancamentos = "CLancamentos";
inline constexpr std::string_view kBase = "CBase";
inline constexpr std::string_view kValor = "CValor";
inline constexpr std::string_view kTransportado = "CTransportado";
inline constexpr std::string_view kValorDarf = "CValorDarf";
inline constexpr std::string_view kEvento = "CEvento";
inline constexpr std::string_view kEstab = "CEstab";
inline constexpr std::string_view kContraparte = "CContraparte";
inline constexpr std::string_view kDocumentos = "CDocumentos";
inline constexpr std::string_view kBruto = "CBruto";
inline constexpr std::string_view kBaseInss = "CBaseInss";
inline constexpr std::string_view kInss = "CInss";
inline constexpr std::string_view kBaseIrrf = "CBaseIrrf";
inline constexpr std::string_view kIrrf = "CIrrf";
inline constexpr std::string_view kPis = "CPis";
inline constexpr std::string_view kCofins = "CCofins";
inline constexpr std::string_view kCsll = "CCsll";
inline constexpr std::string_view kBaseCsrf = "CBaseCsrf";
inline constexpr std::string_view kCodigoCsrf = "CCodigoCsrf";
inline constexpr std::string_view kLancamento = "CLancamento";
inline constexpr std::string_view kData = "CData";
inline constexpr std::string_view kPessoa = "CPessoa";
inline constexpr std::string_view kAchado = "CAchado";
inline constexpr std::string_view kAliquota = "CAliquota";
}  // namespace campo

namespace etiqueta {
inline constexpr std::array<std::string_view, 11> kModelo1{
    "h1Tributo",     "h1Codigo", "h1Cnpj",  "h1Apuracao",     "h1DataBase", "h1Vencimento",
    "h1Lancamentos", "h1Base",   "h1Valor", "h1Transportado", "h1ValorDarf"};
inline constexpr std::array<std::string_view, 3> kModelo2{"h2Evento", "h2Estab", "h2Contraparte"};
// Model 2's other headings: an event's page shows those of its INSS line or those of its IRRF
// line (the amounts of IRRF and the contributions), as the event's section places them.
inline constexpr std::array<std::string_view, 7> kModelo2Inss{
    "h2ApuracaoInss", "h2DataBaseInss", "h2CodigoInss", "h2DocumentosInss",
    "h2BrutoInss",    "h2BaseInss",     "h2Inss"};
inline constexpr std::array<std::string_view, 12> kModelo2Irrf{
    "h2Apuracao", "h2DataBase", "h2Codigo", "h2Documentos", "h2Bruto",    "h2BaseIrrf",
    "h2Irrf",     "h2Pis",      "h2Cofins", "h2Csll",       "h2BaseCsrf", "h2CodigoCsrf"};
inline constexpr std::array<std::string_view, 8> kModelo3{"h3Lancamento", "h3Data",   "h3Pessoa",
                                                          "h3Tributo",    "h3Achado", "h3Base",
                                                          "h3Aliquota",   "h3Valor"};
}  // namespace etiqueta

// Every name above and the parameters the report reads, for the host's check at load.
inline TNomesDoLayout NomesDoLayout() {
  TNomesDoLayout nomes{{secao::kCabecalho, secao::kTitulo, secao::kRecolhimento, secao::kTotalMes,
                        secao::kTotalMovimento, secao::kDarf, secao::kEvento, secao::kEventoInss,
                        secao::kTotalEventoInss, secao::kTotalEvento, secao::kAchado,
                        secao::kTotalAchado, secao::kEspaco},
                       {campo::kModelo,
                        campo::kTipo,
                        campo::kTitulo,
                        campo::kTotal,
                        campo::kTributo,
                        campo::kCodigo,
                        campo::kCnpj,
                        campo::kApuracao,
                        campo::kDataBase,
                        campo::kVencimento,
                        campo::kVencimentoTexto,
                        campo::kLancamentos,
                        campo::kBase,
                        campo::kValor,
                        campo::kTransportado,
                        campo::kValorDarf,
                        campo::kEvento,
                        campo::kEstab,
                        campo::kContraparte,
                        campo::kDocumentos,
                        campo::kBruto,
                        campo::kBaseInss,
                        campo::kInss,
                        campo::kBaseIrrf,
                        campo::kIrrf,
                        campo::kPis,
                        campo::kCofins,
                        campo::kCsll,
                        campo::kBaseCsrf,
                        campo::kCodigoCsrf,
                        campo::kLancamento,
                        campo::kData,
                        campo::kPessoa,
                        campo::kAchado,
                        campo::kAliquota},
                       {},
                       {"pDataInicial", "pDataFinal", "pTipoMovimento", "pModelo"}};
  for (const auto& etiquetas : {std::span<const std::string_view>(etiqueta::kModelo1),
                                std::span<const std::string_view>(etiqueta::kModelo2),
                                std::span<const std::string_view>(etiqueta::kModelo2Inss),
                                std::span<const std::string_view>(etiqueta::kModelo2Irrf),
                                std::span<const std::string_view>(etiqueta::kModelo3)}) {
    nomes.Etiquetas.insert(nomes.Etiquetas.end(), etiquetas.begin(), etiquetas.end());
  }
  return nomes;
}

}  // namespace retidos::conferencia
