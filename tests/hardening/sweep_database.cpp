#include "tests/hardening/sweep_database.h"

namespace retidos::app {

fixture::Banco SweepDatabase() {
  fixture::Banco banco;
  banco.Empresas = {{1, "Alfa Serviços Ltda"}, {2, "Beta Comércio S/A"}};
  banco.Estabs = {{1, 1, "Matriz", ""}, {1, 2, "Filial", "Campinas"}, {2, 1, "Loja", ""}};
  banco.Pessoas = {{10, "Fornecedor A", 0, "11222333000181", "123"},
                   {20, "Fornecedor B", 1, "11144477735", ""}};
  banco.Entradas = {
      {1, 1, 1, 10, 100, 5, 1000, {{"INSS", 1000, 11, 110}, {"IRRF", 1000, 1.5, 15, 1708, 1}}},
      {1, 2, 2, 20, 200, 9, 500, {{"ISSQN", 500, 5, 25}, {"PIS", 500, 0.65, 3.25, 5952, 1}}},
      {2, 1, 1, 10, 300, 12, 800, {{"CSLL", 800, 1, 8, 5952, 1}}}};
  banco.Saidas = {{1, 1, 1, 20, 900, 15, 700, {{"IRPJ", 700, 1.5, 10.5}}},
                  {2, 1, 1, 10, 901, 20, 400, {{"COFINS", 400, 3, 12, 5952, 1}}}};
  return banco;
}

}  // namespace retidos::app
