// One typed writer of the schema's tables, for whatever fills a database (the demo data, the
// benchmarks' generator, test fixtures): a row struct per table whose fields are its columns, and
// an insert that names every column, so that no writer depends on the order of a table's columns.
// An empty optional is NULL.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "retidos/command/connection.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/export.h"
#include "retidos/plugin/rtl.h"
#include "retidos/plugin/taxes.h"

namespace retidos::host {

// EMPRESA: a client company.
struct EmpresaRow {
  int64_t CodigoEmpresa = 0;
  std::optional<std::string> NomeEmpresa;
  std::optional<int64_t> TipoInscr;  // 1 CNPJ, 2 CPF, ...
  std::optional<std::string> InscrFederal;
};

// ESTAB: an establishment of a company.
struct EstabRow {
  int64_t CodigoEmpresa = 0;
  int64_t CodigoEstab = 0;
  std::optional<std::string> NomeEstab;
  std::optional<std::string> ApelidoEstab;
  std::optional<int64_t> TipoInscr;
  std::optional<std::string> InscrFederal;
};

// PESSOA: a supplier or customer.
struct PessoaRow {
  int64_t CodigoPessoa = 0;
  std::optional<std::string> NomePessoa;
  std::optional<std::string> SiglaEstado;
  std::optional<int64_t> TipoInscr;
  std::optional<std::string> InscrFederal;
  std::optional<std::string> InscrEstad;
};

// IMPOSTO: a tax code with its variation.
struct ImpostoRow {
  int64_t CodigoImposto = 0;
  int64_t VariacaoImposto = 0;
  std::optional<std::string> DescrImposto;
  std::optional<std::string> GrupoImposto;
};

// The base, rate (percent) and amount of one withheld tax: the columns BASECALCULO<tax>,
// ALIQ<tax> and VALOR<tax>.
struct TaxAmounts {
  double Base = 0;
  double Rate = 0;
  double Amount = 0;
};

// The code and variation of a tax: CODIGOIMPOSTO<tax> and VARIACAOIMPOSTO<tax>.
struct TaxCode {
  int64_t Code = 0;
  int64_t Variation = 0;
};

// One withheld tax of a posting: its amounts and, for a tax whose code the books keep (a Code
// column in retidos/plugin/taxes.h), its code.
struct PostingTax {
  std::optional<TaxAmounts> Amounts;
  std::optional<TaxCode> Code;
};

// The withheld taxes of a posting, one per tax in the taxes' order (retidos/plugin/taxes.h).
// IRPJ exists on exits only.
struct Withholdings {
  std::array<PostingTax, kWithheldTaxes.size()> Taxes;

  PostingTax& operator[](WithheldTax tax) { return Taxes[static_cast<size_t>(tax)]; }
  const PostingTax& operator[](WithheldTax tax) const { return Taxes[static_cast<size_t>(tax)]; }
  // Whether the posting withholds any tax.
  bool Any() const {
    return std::any_of(Taxes.begin(), Taxes.end(),
                       [](const PostingTax& tax) { return tax.Amounts.has_value(); });
  }
};

// The INSS service data of a posting that EFD-Reinf declares (R-2010, R-2020).
struct InssService {
  std::optional<int64_t> TipoServicoInss;  // TIPOSERVICOINSS: 9 digits of Tabela 06
  std::optional<int64_t>
      IndObra;  // INDOBRA: 0 not a construction work, 1 empreitada total, 2 parcial
  std::optional<std::string> Cno;  // CNO: the construction work's registration
  std::optional<int64_t> IndCprb;  // INDCPRB: 1 when the provider pays CPRB (INSS at 3,5%)
};

// LCTOFISENTRETIDO: a withheld entry (a purchase from a supplier).
struct EntradaRetidoRow {
  int64_t CodigoEmpresa = 0;
  int64_t ChaveLctoFisEntRetido = 0;
  std::optional<int64_t> CodigoEstab;
  std::optional<int64_t> CodigoPessoa;
  std::optional<int64_t> NumeroNF;
  std::optional<std::string> EspecieNF;
  std::optional<std::string> SerieNF;
  std::optional<TSQLDate> DataLctoFis;
  std::optional<TSQLDate> DataEmissao;
  std::optional<double> ValorContabil;
  Withholdings Impostos;                      // Irpj must be empty
  std::optional<TSQLDate> DataPagamento;      // payment or credit
  std::optional<int64_t> NaturezaRendimento;  // 5 digits of Tabela 01
  InssService Servico;
};

// LCTOFISSAI: an exit posting (a sale to a customer).
struct SaidaRow {
  int64_t CodigoEmpresa = 0;
  int64_t ChaveLctoFisSai = 0;
  std::optional<int64_t> CodigoEstab;
  std::optional<int64_t> CodigoPessoa;
  std::optional<int64_t> NumeroNF;
  std::optional<std::string> EspecieNF;
  std::optional<std::string> SerieNF;
  std::optional<TSQLDate> DataLctoFis;
  std::optional<double> ValorContabil;
  std::optional<TSQLDate> DataEmissao;  // the note's issue date
};

// LCTOFISSAIRETIDO: what the customer withheld on an exit.
struct SaidaRetidoRow {
  int64_t CodigoEmpresa = 0;
  int64_t ChaveLctoFisSai = 0;
  std::optional<int64_t> CodigoEstab;
  std::optional<TSQLDate> DataLctoFis;
  Withholdings Impostos;
  InssService Servico;
};

// REINFCONTRIBUINTE: a company's profile as EFD-Reinf's R-1000 declares it.
struct ReinfContribuinteRow {
  int64_t CodigoEmpresa = 0;
  std::optional<std::string> ClassTrib;  // 2 digits of Tabela 08
  std::optional<int64_t> IndEscrituracao;
  std::optional<int64_t> IndDesoneracao;
  std::optional<int64_t> IndAcordoIsenMulta;
  std::optional<int64_t> IndSitPj;
  std::optional<std::string> NomeContato;
  std::optional<std::string> CpfContato;
  std::optional<std::string> FoneContato;
  std::optional<std::string> EmailContato;
  std::optional<std::string> InicioValidade;  // AAAA-MM
};

// NFSEIMPORTADA: what became of a national NFS-e that was imported.
struct NfseImportadaRow {
  std::string ChaveAcesso;
  int64_t CodigoEmpresa = 0;  // 0 with Movimento 0: a key with no posting
  int64_t Movimento = 0;      // 1 entry, 2 exit
  std::optional<int64_t> ChaveLctoFis;
  std::string Situacao;  // "importada", "substituida", "cancelada"
  std::optional<std::string> HashArquivo;
  std::optional<TSQLDate> DataImportacao;
  std::optional<int64_t> NumeroNf;      // of the posting written
  std::optional<int64_t> CodigoPessoa;  // of the posting written
};

// Writes rows on a connection; each table's insert statement is built once and reused.
class HOST_API SchemaWriter {
 public:
  explicit SchemaWriter(TzSQLConnection& connection) : connection_(connection) {}

  void Write(const EmpresaRow& row);
  void Write(const EstabRow& row);
  void Write(const PessoaRow& row);
  void Write(const ImpostoRow& row);
  // Raises Exception when the entry carries IRPJ, which LCTOFISENTRETIDO has no columns for.
  void Write(const EntradaRetidoRow& row);
  void Write(const SaidaRow& row);
  void Write(const SaidaRetidoRow& row);
  void Write(const NfseImportadaRow& row);
  void Write(const ReinfContribuinteRow& row);

 private:
  using Columns = std::vector<std::pair<std::string_view, TSQLValue>>;
  // Inserts the values under their column names. REQUIRES: a table is always given the same
  // columns in the same order.
  void Insert(std::string_view table, Columns columns);

  TzSQLConnection& connection_;
  std::map<std::string, std::string, std::less<>> statements_;  // by table
};

}  // namespace retidos::host
