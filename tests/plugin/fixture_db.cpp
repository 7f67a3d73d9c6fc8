#include "tests/plugin/fixture_db.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/sql/connection.h"
#include "platform/sql/schema.h"
#include "tests/support/temp_folder.h"

namespace fixture {

namespace {

using Coluna = std::pair<std::string, TSQLValue>;

void Inserir(TzSQLConnection& conexao, const std::string& tabela,
             const std::vector<Coluna>& colunas) {
  std::string nomes;
  std::string parametros;
  TSQLValues valores;
  for (size_t i = 0; i < colunas.size(); ++i) {
    const std::string separador = i == 0 ? "" : ", ";
    nomes += separador + colunas[i].first;
    parametros += separador + ":p" + std::to_string(i);
    valores.push_back(colunas[i].second);
  }
  conexao.Execute("insert into " + tabela + " (" + nomes + ") values (" + parametros + ")",
                  valores);
}

void AcrescentarImpostos(std::vector<Coluna>& colunas, const std::vector<Imposto>& impostos) {
  for (const Imposto& imposto : impostos) {
    colunas.emplace_back("BASECALCULO" + imposto.Sigla, imposto.Base);
    colunas.emplace_back("ALIQ" + imposto.Sigla, imposto.Aliquota);
    colunas.emplace_back("VALOR" + imposto.Sigla, imposto.Valor);
    if (imposto.Codigo != 0 || imposto.Variacao != 0) {
      colunas.emplace_back("CODIGOIMPOSTO" + imposto.Sigla, imposto.Codigo);
      colunas.emplace_back("VARIACAOIMPOSTO" + imposto.Sigla, imposto.Variacao);
    }
  }
}

// The document of a posting, under the key column of its table.
std::vector<Coluna> Documento(const Lancamento& l, const std::string& chave) {
  return {{"CODIGOEMPRESA", l.Empresa},
          {chave, l.Chave},
          {"CODIGOESTAB", l.Estab},
          {"CODIGOPESSOA", l.Pessoa},
          {"NUMERONF", l.Numero},
          {"ESPECIENF", l.Especie},
          {"SERIENF", l.Serie},
          {"DATALCTOFIS", TSQLDate{Dia(l.Dia)}},
          {"VALORCONTABIL", l.ValorContabil}};
}

void InserirEntrada(TzSQLConnection& conexao, const Lancamento& l) {
  std::vector<Coluna> colunas = Documento(l, "CHAVELCTOFISENTRETIDO");
  colunas.emplace_back("DATAEMISSAO", TSQLDate{Dia(l.Dia)});
  AcrescentarImpostos(colunas, l.Impostos);
  Inserir(conexao, "LCTOFISENTRETIDO", colunas);
}

void InserirSaida(TzSQLConnection& conexao, const Lancamento& l) {
  Inserir(conexao, "LCTOFISSAI", Documento(l, "CHAVELCTOFISSAI"));
  std::vector<Coluna> colunas{{"CODIGOEMPRESA", l.Empresa},
                              {"CHAVELCTOFISSAI", l.Chave},
                              {"CODIGOESTAB", l.Estab},
                              {"DATALCTOFIS", TSQLDate{Dia(l.Dia)}}};
  AcrescentarImpostos(colunas, l.Impostos);
  Inserir(conexao, "LCTOFISSAIRETIDO", colunas);
}

void InserirCadastros(TzSQLConnection& conexao, const Banco& banco) {
  for (const Empresa& e : banco.Empresas) {
    Inserir(conexao, "EMPRESA",
            {{"CODIGOEMPRESA", e.Codigo},
             {"NOMEEMPRESA", e.Nome},
             {"TIPOINSCR", int64_t{1}},
             {"INSCRFEDERAL", std::string("11222333000181")}});
  }
  for (const Estab& e : banco.Estabs) {
    Inserir(conexao, "ESTAB",
            {{"CODIGOEMPRESA", e.Empresa},
             {"CODIGOESTAB", e.Codigo},
             {"NOMEESTAB", e.Nome},
             {"APELIDOESTAB", e.Apelido}});
  }
  for (const Pessoa& p : banco.Pessoas) {
    Inserir(conexao, "PESSOA",
            {{"CODIGOPESSOA", p.Codigo},
             {"NOMEPESSOA", p.Nome},
             {"SIGLAESTADO", std::string("SP")},
             {"TIPOINSCR", p.TipoInscr},
             {"INSCRFEDERAL", p.InscrFederal},
             {"INSCRESTAD", p.InscrEstad}});
  }
}

void Escrever(TzSQLConnection& conexao, const Banco& banco) {
  CreateSchema(conexao);
  conexao.Begin();
  InserirCadastros(conexao, banco);
  for (const Lancamento& l : banco.Entradas) InserirEntrada(conexao, l);
  for (const Lancamento& l : banco.Saidas) InserirSaida(conexao, l);
  conexao.Commit();
}

// A schema name of the test's name and process: lower-case letters, digits and "_".
std::string NomeDeEsquema(const std::string& nome) {
  std::string esquema = "teste_";
  for (const char c : nome.substr(0, 40)) {
    esquema +=
        std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  }
  return esquema + "_" + std::to_string(getpid());
}

// The folder of this process's database files, removed when the tests end.
const TempFolder& PastaDosBancos() {
  static const TempFolder pasta;
  return pasta;
}

std::string ComCaminhoDeBusca(const std::string& uri, const std::string& esquema) {
  const char separador = uri.find('?') == std::string::npos ? '?' : '&';
  return uri + separador + "options=-csearch_path%3D" + esquema;
}

}  // namespace

TDateTime Dia(int day) {
  return EncodeDate(2024, 1, day);
}

std::string Gravar(const Banco& banco, const std::string& nome) {
  const std::filesystem::path caminho = PastaDosBancos() / (nome + ".db");
  std::filesystem::remove(caminho);
  Escrever(*OpenConnection(caminho.string(), true), banco);
  return caminho.string();
}

std::string UriDoServidor() {
  const char* uri = std::getenv("RETIDOS_PG_URI");
  return uri == nullptr ? std::string() : uri;
}

bool MostraSenha(const std::string& texto) {
  // The test server's URI is "postgresql://role:password@host:port/database".
  const std::string uri = UriDoServidor();
  const size_t inicio = uri.find(':', uri.find("://") + 3) + 1;
  const std::string senha = uri.substr(inicio, uri.find('@') - inicio);
  return !senha.empty() && texto.find(senha) != std::string::npos;
}

EsquemaNoServidor::EsquemaNoServidor(const std::string& nome)
    : nome_(NomeDeEsquema(nome)), uri_(ComCaminhoDeBusca(UriDoServidor(), nome_)) {
  OpenConnection(UriDoServidor())
      ->ExecuteScript("drop schema if exists " + nome_ + " cascade; create schema " + nome_);
}

EsquemaNoServidor::~EsquemaNoServidor() {
  try {
    OpenConnection(UriDoServidor())->ExecuteScript("drop schema " + nome_ + " cascade");
  } catch (const Exception& erro) {
    ADD_FAILURE() << "esquema " << nome_ << " não removido: " << erro.Message();
  }
}

BancoGravado::BancoGravado(const Banco& banco, const std::string& nome, Destino destino) {
  if (destino == Destino::SQLite) {
    endereco_ = Gravar(banco, nome);
    return;
  }
  esquema_ = std::make_unique<EsquemaNoServidor>(nome);
  endereco_ = esquema_->Uri();
  Escrever(*OpenConnection(endereco_), banco);
}

}  // namespace fixture
