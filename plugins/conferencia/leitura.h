// The postings of the period read through the host's data services, row by row: one statement
// per movement, composed once per run, run for each company or once for all of them, and the
// registrations of the establishments and persons, read once per run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "plugins/conferencia/lancamento.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/dataset.h"

namespace retidos::conferencia {

// A person as the postings name it.
struct TPessoa {
  std::string Nome;
  TInscricao Inscricao;
};

// The establishments' and persons' registrations: a posting's statement reads its own table
// alone and takes these from here, rather than joining ESTAB and PESSOA on every row.
class TCadastros {
 public:
  // Every row of ESTAB and PESSOA.
  static TCadastros Ler();

  void AdicionarEstab(int32_t empresa, int32_t estab, TInscricao inscricao);
  void AdicionarPessoa(int32_t codigo, TPessoa pessoa);
  // nullptr when there is none.
  const TInscricao* Estab(int32_t empresa, int32_t estab) const;
  const TPessoa* Pessoa(int32_t codigo) const;

 private:
  std::unordered_map<int64_t, TInscricao> estabs_;  // by company and establishment
  std::unordered_map<int32_t, TPessoa> pessoas_;
};

using TVisitante = std::function<void(const TLancamento&)>;
using TVisitanteEmpresas = std::function<void(int32_t empresa, const TLancamento&)>;

class TLeitorLancamentos {
 public:
  // REQUIRES: cadastros outlives the reader.
  TLeitorLancamentos(bool entradas, const TCadastros& cadastros)
      : entradas_(entradas), cadastros_(cadastros) {}

  // The company's postings of the period, of this reader's movement, handed to visitar one at a
  // time, none kept, each with the taxes that belong to the period: IRRF and the contributions
  // when the month of their apuração (MesFederal) lies in it, the others when DATALCTOFIS does.
  // An entry of June paid in July is July's for IRRF and June's for INSS. A posting whose
  // establishment or person is not registered is left out.
  void Percorrer(int32_t empresa, TDateTime dataInicial, TDateTime dataFinal,
                 const TVisitante& visitar);
  // The postings of the period of every one of the companies, handed to visitar one at a time
  // with their company, in no particular order. When they are a good part of the table, one
  // reading of the whole table in its stored order costs less than each company's rows fetched
  // one by one through the index of company and date: the table is read once, and the rows of
  // other companies skipped.
  void PercorrerEmpresas(const std::vector<int32_t>& empresas, TDateTime dataInicial,
                         TDateTime dataFinal, const TVisitanteEmpresas& visitar);

 private:
  // Whether the entries carry DATAPAGAMENTO and NATUREZARENDIMENTO (the EFD-Reinf fields that a
  // database of an earlier schema lacks), read once from the table's columns.
  bool ComPagamento();
  // The values of the period's condition.
  TSQLValues ValoresDoPeriodo(TDateTime dataInicial, TDateTime dataFinal);
  // Whether the companies' postings of the period are a third of the table or more.
  bool LerTabelaInteira(const std::vector<int32_t>& empresas, TDateTime dataInicial,
                        TDateTime dataFinal);
  // Runs the statement and hands each posting of a registered establishment and person, with
  // its company, to visitar.
  void Ler(const std::string& sql, const TSQLValues& valores, TDateTime dataInicial,
           TDateTime dataFinal, const TVisitanteEmpresas& visitar) const;

  bool entradas_;
  const TCadastros& cadastros_;
  std::optional<bool> comPagamento_;
};

// The company's name and registration (EMPRESA); raises when it is not there.
TEmpresa LerEmpresa(int32_t codigo);

// The posting of the dataset's current row, with its establishment's and person's registrations;
// none when either is not registered. Columns a movement lacks (IRPJ and the issue date on
// entries, the issue date on exits) read as zero or NULL.
std::optional<TLancamento> LancamentoDaLinha(TzClientDataSet& dataset, bool entrada,
                                             const TCadastros& cadastros);

}  // namespace retidos::conferencia
