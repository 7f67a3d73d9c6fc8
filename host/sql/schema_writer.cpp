#include "retidos/command/schema_writer.h"

#include <utility>

#include "retidos/plugin/taxes.h"

namespace retidos::host {

namespace {

using Columns = std::vector<std::pair<std::string_view, TSQLValue>>;

// An absent value becomes monostate, which is bound as SQL NULL; a present zero stays zero, so the
// two remain distinct in the table.
template <typename T>
TSQLValue Value(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return *value;
}

void AddAmounts(Columns& columns, WithheldTax tax, const std::optional<TaxAmounts>& amounts) {
  const WithheldTaxColumns& names = ColumnsOf(tax);
  if (!amounts) {
    columns.insert(columns.end(), {{names.Base, std::monostate{}},
                                   {names.Rate, std::monostate{}},
                                   {names.Amount, std::monostate{}}});
    return;
  }
  columns.insert(
      columns.end(),
      {{names.Base, amounts->Base}, {names.Rate, amounts->Rate}, {names.Amount, amounts->Amount}});
}

void AddCode(Columns& columns, WithheldTax tax, const std::optional<TaxCode>& code) {
  const WithheldTaxColumns& names = ColumnsOf(tax);
  if (!code) {
    columns.insert(columns.end(),
                   {{names.Code, std::monostate{}}, {names.Variation, std::monostate{}}});
    return;
  }
  columns.insert(columns.end(), {{names.Code, code->Code}, {names.Variation, code->Variation}});
}

// The tax columns of a posting table (its key, for the messages): the amounts of every tax the
// table has, then the codes, each in the taxes' order. Raises Exception for a tax the table has
// no column for: IRPJ on an entry, the code of a tax whose code the books do not keep.
void AddTaxes(Columns& columns, const Withholdings& taxes, bool exits, std::string_view table,
              int64_t key) {
  const auto refuse = [&](const std::string& what) {
    throw Exception(std::string(table) + " não tem " + what + " (lançamento " +
                    std::to_string(key) + ").");
  };
  for (const WithheldTaxColumns& tax : kWithheldTaxes) {
    const PostingTax& posted = taxes[tax.Tax];
    if (tax.ExitsOnly && !exits) {
      if (posted.Amounts) refuse(std::string(tax.Name));
    } else {
      AddAmounts(columns, tax.Tax, posted.Amounts);
    }
    if (tax.Code.empty() && posted.Code) refuse("código de " + std::string(tax.Name));
  }
  for (const WithheldTaxColumns& tax : kWithheldTaxes) {
    if (!tax.Code.empty()) AddCode(columns, tax.Tax, taxes[tax.Tax].Code);
  }
}

void AddService(Columns& columns, const InssService& service) {
  columns.insert(columns.end(), {{"TIPOSERVICOINSS", Value(service.TipoServicoInss)},
                                 {"INDOBRA", Value(service.IndObra)},
                                 {"CNO", Value(service.Cno)},
                                 {"INDCPRB", Value(service.IndCprb)}});
}

}  // namespace

void SchemaWriter::Write(const EmpresaRow& row) {
  // The code is passed directly because it is not optional in the row; the fields wrapped in Value
  // may be absent. The other overloads follow the same pattern.
  Insert("EMPRESA", {{"CODIGOEMPRESA", row.CodigoEmpresa},
                     {"NOMEEMPRESA", Value(row.NomeEmpresa)},
                     {"TIPOINSCR", Value(row.TipoInscr)},
                     {"INSCRFEDERAL", Value(row.InscrFederal)}});
}

void SchemaWriter::Write(const EstabRow& row) {
  Insert("ESTAB", {{"CODIGOEMPRESA", row.CodigoEmpresa},
                   {"CODIGOESTAB", row.CodigoEstab},
                   {"NOMEESTAB", Value(row.NomeEstab)},
                   {"APELIDOESTAB", Value(row.ApelidoEstab)},
                   {"TIPOINSCR", Value(row.TipoInscr)},
                   {"INSCRFEDERAL", Value(row.InscrFederal)}});
}

void SchemaWriter::Write(const PessoaRow& row) {
  Insert("PESSOA", {{"CODIGOPESSOA", row.CodigoPessoa},
                    {"NOMEPESSOA", Value(row.NomePessoa)},
                    {"SIGLAESTADO", Value(row.SiglaEstado)},
                    {"TIPOINSCR", Value(row.TipoInscr)},
                    {"INSCRFEDERAL", Value(row.InscrFederal)},
                    {"INSCRESTAD", Value(row.InscrEstad)}});
}

void SchemaWriter::Write(const ImpostoRow& row) {
  Insert("IMPOSTO", {{"CODIGOIMPOSTO", row.CodigoImposto},
                     {"VARIACAOIMPOSTO", row.VariacaoImposto},
                     {"DESCRIMPOSTO", Value(row.DescrImposto)},
                     {"GRUPOIMPOSTO", Value(row.GrupoImposto)}});
}

void SchemaWriter::Write(const EntradaRetidoRow& row) {
  Columns columns = {
      {"CODIGOEMPRESA", row.CodigoEmpresa},    {"CHAVELCTOFISENTRETIDO", row.ChaveLctoFisEntRetido},
      {"CODIGOESTAB", Value(row.CodigoEstab)}, {"CODIGOPESSOA", Value(row.CodigoPessoa)},
      {"NUMERONF", Value(row.NumeroNF)},       {"ESPECIENF", Value(row.EspecieNF)},
      {"SERIENF", Value(row.SerieNF)},         {"DATALCTOFIS", Value(row.DataLctoFis)},
      {"DATAEMISSAO", Value(row.DataEmissao)}, {"VALORCONTABIL", Value(row.ValorContabil)}};
  AddTaxes(columns, row.Impostos, false, "LCTOFISENTRETIDO", row.ChaveLctoFisEntRetido);
  columns.insert(columns.end(), {{"DATAPAGAMENTO", Value(row.DataPagamento)},
                                 {"NATUREZARENDIMENTO", Value(row.NaturezaRendimento)}});
  AddService(columns, row.Servico);
  Insert("LCTOFISENTRETIDO", std::move(columns));
}

void SchemaWriter::Write(const SaidaRow& row) {
  Insert("LCTOFISSAI", {{"CODIGOEMPRESA", row.CodigoEmpresa},
                        {"CHAVELCTOFISSAI", row.ChaveLctoFisSai},
                        {"CODIGOESTAB", Value(row.CodigoEstab)},
                        {"CODIGOPESSOA", Value(row.CodigoPessoa)},
                        {"NUMERONF", Value(row.NumeroNF)},
                        {"ESPECIENF", Value(row.EspecieNF)},
                        {"SERIENF", Value(row.SerieNF)},
                        {"DATALCTOFIS", Value(row.DataLctoFis)},
                        {"VALORCONTABIL", Value(row.ValorContabil)},
                        {"DATAEMISSAO", Value(row.DataEmissao)}});
}

void SchemaWriter::Write(const SaidaRetidoRow& row) {
  Columns columns = {{"CODIGOEMPRESA", row.CodigoEmpresa},
                     {"CHAVELCTOFISSAI", row.ChaveLctoFisSai},
                     {"CODIGOESTAB", Value(row.CodigoEstab)},
                     {"DATALCTOFIS", Value(row.DataLctoFis)}};
  AddTaxes(columns, row.Impostos, true, "LCTOFISSAIRETIDO", row.ChaveLctoFisSai);
  AddService(columns, row.Servico);
  Insert("LCTOFISSAIRETIDO", std::move(columns));
}

void SchemaWriter::Write(const NfseImportadaRow& row) {
  Insert("NFSEIMPORTADA", {{"CHAVEACESSO", row.ChaveAcesso},
                           {"CODIGOEMPRESA", row.CodigoEmpresa},
                           {"MOVIMENTO", row.Movimento},
                           {"CHAVELCTOFIS", Value(row.ChaveLctoFis)},
                           {"SITUACAO", row.Situacao},
                           {"HASHARQUIVO", Value(row.HashArquivo)},
                           {"DATAIMPORTACAO", Value(row.DataImportacao)},
                           {"NUMERONF", Value(row.NumeroNf)},
                           {"CODIGOPESSOA", Value(row.CodigoPessoa)}});
}

void SchemaWriter::Write(const ReinfContribuinteRow& row) {
  Insert("REINFCONTRIBUINTE", {{"CODIGOEMPRESA", row.CodigoEmpresa},
                               {"CLASSTRIB", Value(row.ClassTrib)},
                               {"INDESCRITURACAO", Value(row.IndEscrituracao)},
                               {"INDDESONERACAO", Value(row.IndDesoneracao)},
                               {"INDACORDOISENMULTA", Value(row.IndAcordoIsenMulta)},
                               {"INDSITPJ", Value(row.IndSitPj)},
                               {"NOMECONTATO", Value(row.NomeContato)},
                               {"CPFCONTATO", Value(row.CpfContato)},
                               {"FONECONTATO", Value(row.FoneContato)},
                               {"EMAILCONTATO", Value(row.EmailContato)},
                               {"INICIOVALIDADE", Value(row.InicioValidade)}});
}

// Takes the columns by value so that their texts can be moved into the parameter list instead of
// copied.
void SchemaWriter::Insert(std::string_view table, Columns columns) {
  auto statement = statements_.find(table);
  if (statement == statements_.end()) {
    std::string names;
    std::string values;
    for (const auto& column : columns) {
      // The separator is empty only for the first column. EMPRESA gives "insert into EMPRESA
      // (CODIGOEMPRESA, NOMEEMPRESA, ...) values (:CODIGOEMPRESA, :NOMEEMPRESA, ...)". Names are
      // joined without quoting, so they must be plain identifiers, never input data.
      names.append(names.empty() ? "" : ", ").append(column.first);
      values.append(values.empty() ? ":" : ", :").append(column.first);
    }
    const std::string text =
        "insert into " + std::string(table) + " (" + names + ") values (" + values + ")";
    statement = statements_.emplace(std::string(table), text).first;
  }
  // Values travel without their names, in the order of the pairs. A reordered list for a table
  // already in statements_ would put values in the wrong columns.
  TSQLValues values;
  values.reserve(columns.size());
  for (auto& column : columns) values.push_back(std::move(column.second));
  connection_.Execute(statement->second, values);
}

}  // namespace retidos::host
