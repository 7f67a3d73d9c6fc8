// Builds real databases with the system's schema from small tables written in C++: SQLite files,
// or schemas of their own on the PostgreSQL test server (RETIDOS_PG_URI).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "retidos/plugin/rtl.h"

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

// Writes the database to a new file in the tests' temporary folder and returns its path.
std::string Gravar(const Banco& banco, const std::string& nome);

enum class Destino { SQLite, PostgreSQL };

// The rows of the query on the database (a file or a URI), one a line, the values separated by
// blanks (NULL as nothing).
std::string Rows(const std::string& database, const std::string& sql);

// The test server's URI; empty when none is given (the tests on it then skip).
std::string UriDoServidor();

// Whether the text shows the test server's password (a long random text, never part of another
// word).
bool MostraSenha(const std::string& texto);

// An empty schema of its own on the test server, for one test, dropped at the end with all it
// holds. Tests that run side by side on the same server never see each other's tables.
class EsquemaNoServidor {
 public:
  explicit EsquemaNoServidor(const std::string& nome);
  ~EsquemaNoServidor();
  EsquemaNoServidor(const EsquemaNoServidor&) = delete;
  EsquemaNoServidor& operator=(const EsquemaNoServidor&) = delete;

  // The server's URI with the schema as the search path: what a connection opens.
  const std::string& Uri() const { return uri_; }

 private:
  std::string nome_;
  std::string uri_;
};

// The database written on either destination, kept while the object lives.
class BancoGravado {
 public:
  BancoGravado(const Banco& banco, const std::string& nome, Destino destino);

  // The file, or the URI of the schema.
  const std::string& Endereco() const { return endereco_; }

 private:
  std::unique_ptr<EsquemaNoServidor> esquema_;
  std::string endereco_;
};

}  // namespace fixture
