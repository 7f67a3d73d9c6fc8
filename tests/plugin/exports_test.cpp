// The plug-in's two exports as the host reaches them through dlopen (tests/reports checks that
// they are all it exports).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "retidos/plugin/dataset.h"
#include "tests/plugin/plugin_harness.h"

namespace retidos::impostos_retidos {

namespace {

TEST(ClassDll, ReturnsTheReportClassOnLoad) {
  const TzrwBaseDllClass* classe = harness::ClassDll();
  ASSERT_NE(classe, nullptr);
  EXPECT_STREQ(classe->ClassName(), "TVaroORRelacaoImpostoRetido");
  const auto relatorio = harness::NovoRelatorio({});
  EXPECT_EQ(classe->Create(relatorio.get())->Versao(), harness::VersaoDeclarada());
}

std::string MensagemDe(int32_t endereco) {
  try {
    harness::Imprimir(endereco);
  } catch (const Exception& erro) {
    return erro.Message();
  }
  return "no exception";
}

int32_t Empacotado(const void* objeto) {
  return static_cast<int32_t>(reinterpret_cast<std::intptr_t>(objeto));
}

TEST(Imprimir, RefusesWhatIsNoLiveReport) {
  const auto dataset = std::make_unique<TzClientDataSet>();
  int32_t antigo = 0;
  {
    const auto relatorio = harness::NovoRelatorio({});
    antigo = relatorio->PackedAddress();
  }
  struct Caso {
    const char* Nome;
    int32_t Endereco;
    std::string Mensagem;
  };
  const Caso casos[] = {
      {"Zero", 0, "Erro: Endereço: 00000000 nao é de relatório."},
      {"MinusOne", -1, "Erro: Endereço: FFFFFFFF nao é de relatório."},
      {"AnotherObject", Empacotado(dataset.get()),
       "Erro: Endereço: " + IntToHex(Empacotado(dataset.get()), 8) + " nao é de relatório."},
      {"DestroyedReport", antigo,
       "Erro: Endereço: " + IntToHex(antigo, 8) + " nao é de relatório."},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(MensagemDe(caso.Endereco), caso.Mensagem) << caso.Nome;
  }
}

}  // namespace

}  // namespace retidos::impostos_retidos
