#include "tests/plugin/fixture_db.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>

#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "retidos/command/schema_writer.h"
#include "tests/support/temp_folder.h"

namespace fixture {

namespace {

// Each tax of a posting at its place among the row's taxes, found by its name.
retidos::host::Withholdings Impostos(const std::vector<Imposto>& impostos) {
  retidos::host::Withholdings colunas;
  for (const Imposto& imposto : impostos) {
    const auto* destino =
        std::find_if(retidos::kWithheldTaxes.begin(), retidos::kWithheldTaxes.end(),
                     [&](const auto& c) { return imposto.Sigla == c.Name; });
    if (destino == retidos::kWithheldTaxes.end()) {
      throw Exception("Imposto desconhecido: " + imposto.Sigla);
    }
    retidos::host::PostingTax& posto = colunas[destino->Tax];
    posto.Amounts = retidos::host::TaxAmounts{imposto.Base, imposto.Aliquota, imposto.Valor};
    if (imposto.Codigo == 0 && imposto.Variacao == 0) continue;
    if (destino->Code.empty()) throw Exception(imposto.Sigla + " não tem código de imposto.");
    posto.Code = retidos::host::TaxCode{imposto.Codigo, imposto.Variacao};
  }
  return colunas;
}

void InserirEntrada(retidos::host::SchemaWriter& banco, const Lancamento& l) {
  banco.Write(retidos::host::EntradaRetidoRow{l.Empresa,
                                              l.Chave,
                                              l.Estab,
                                              l.Pessoa,
                                              l.Numero,
                                              l.Especie,
                                              l.Serie,
                                              TSQLDate{Dia(l.Dia)},
                                              TSQLDate{Dia(l.Dia)},
                                              l.ValorContabil,
                                              Impostos(l.Impostos),
                                              {},
                                              {},
                                              {}});
}

void InserirSaida(retidos::host::SchemaWriter& banco, const Lancamento& l) {
  banco.Write(retidos::host::SaidaRow{l.Empresa,
                                      l.Chave,
                                      l.Estab,
                                      l.Pessoa,
                                      l.Numero,
                                      l.Especie,
                                      l.Serie,
                                      TSQLDate{Dia(l.Dia)},
                                      l.ValorContabil,
                                      {}});
  banco.Write(retidos::host::SaidaRetidoRow{
      l.Empresa, l.Chave, l.Estab, TSQLDate{Dia(l.Dia)}, Impostos(l.Impostos), {}});
}

void InserirCadastros(retidos::host::SchemaWriter& banco, const Banco& dados) {
  for (const Empresa& e : dados.Empresas) {
    banco.Write(retidos::host::EmpresaRow{e.Codigo, e.Nome, 1, "11222333000181"});
  }
  for (const Estab& e : dados.Estabs) {
    banco.Write(retidos::host::EstabRow{e.Empresa, e.Codigo, e.Nome, e.Apelido, std::nullopt,
                                        std::nullopt});
  }
  for (const Pessoa& p : dados.Pessoas) {
    banco.Write(retidos::host::PessoaRow{p.Codigo, p.Nome, "SP", p.TipoInscr, p.InscrFederal,
                                         p.InscrEstad});
  }
}

void Escrever(TzSQLConnection& conexao, const Banco& dados) {
  retidos::host::CreateSchema(conexao);
  retidos::host::SchemaWriter banco(conexao);
  conexao.Begin();
  InserirCadastros(banco, dados);
  for (const Lancamento& l : dados.Entradas) InserirEntrada(banco, l);
  for (const Lancamento& l : dados.Saidas) InserirSaida(banco, l);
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
  static const TempFolder kPasta;
  return kPasta;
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
  Escrever(*retidos::host::OpenConnection(caminho.string(), true), banco);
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
  retidos::host::OpenConnection(UriDoServidor())
      ->ExecuteScript("drop schema if exists " + nome_ + " cascade; create schema " + nome_);
}

EsquemaNoServidor::~EsquemaNoServidor() {
  try {
    retidos::host::OpenConnection(UriDoServidor())
        ->ExecuteScript("drop schema " + nome_ + " cascade");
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
  Escrever(*retidos::host::OpenConnection(endereco_), banco);
}

std::string Rows(const std::string& database, const std::string& sql) {
  const auto db = retidos::host::OpenConnection(database);
  TzClientDataSet rows;
  db->Query(sql, {}, rows);
  std::string text;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    for (int i = 0; i < rows.FieldCount(); ++i) {
      if (i > 0) text += ' ';
      text += rows.Fields(i).AsString();
    }
    text += '\n';
  }
  return text;
}

}  // namespace fixture
