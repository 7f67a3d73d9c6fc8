// Builds real SQLite databases with the system's schema from small tables written in C++.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/rtl.h"

namespace fixture {

// A day of January 2024.
TDateTime Dia(int day);

struct Empresa {
  int64_t Codigo = 1;
  std::string Nome = "Empresa Teste Ltda";
};

struct Estab {
  int64_t Empresa = 1;
  int64_t Codigo = 1;
  std::string Nome;
  std::string Apelido;
};

struct Pessoa {
  int64_t Codigo = 0;
  std::string Nome;
  int64_t TipoInscr = 1;
  std::string InscrFederal;
  std::string InscrEstad;
};

// One withheld tax of a posting; the code and variation apply to IRRF, CSLL, PIS and COFINS.
struct Imposto {
  std::string Sigla;
  double Base = 0;
  double Aliquota = 0;
  double Valor = 0;
  int64_t Codigo = 0;
  int64_t Variacao = 0;
};

struct Lancamento {
  int64_t Empresa = 1;
  int64_t Chave = 0;
  int64_t Estab = 1;
  int64_t Pessoa = 0;
  int64_t Numero = 0;
  int Dia = 10;
  double ValorContabil = 0;
  std::vector<Imposto> Impostos;
  std::string Especie = "NFS";
  std::string Serie = "1";
};

struct Banco {
  std::vector<Empresa> Empresas{Empresa{}};
  std::vector<Estab> Estabs;
  std::vector<Pessoa> Pessoas;
  std::vector<Lancamento> Entradas;
  std::vector<Lancamento> Saidas;
};

// Writes the database to a new file in the test's temporary folder and returns its path.
std::string Gravar(const Banco& banco, const std::string& nome);

}  // namespace fixture
