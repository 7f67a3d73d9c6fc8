// The host's data services as the plug-in sees them: statements on the current connection, the
// interval, literal and filter builders, the establishment caption, the registration-number
// formatters and the tax-code control.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "retidos/plugin/dataset.h"
#include "retidos/plugin/export.h"

class TzSQLConnection;  // the host's connection; the plug-in never passes one
class TzParamField;     // the data field behind a parameter control (retidos/plugin/report.h)

// A date-time value bound to a statement (as ISO text on SQLite, as a date on PostgreSQL).
struct TSQLDate {
  TDateTime Value = 0;
};
// One parameter value of a statement; std::monostate is NULL.
using TSQLValue = std::variant<std::monostate, int64_t, double, std::string, TSQLDate>;
// Values bound by position to the statement's named parameters (:Name) in order of appearance.
using TSQLValues = std::vector<TSQLValue>;

// Runs the statement on the current connection (or on _AConexao when given) and returns a new,
// open dataset with every result row, owned by the caller. Field types follow the declared
// column types. The flags and numbers are the host's calling convention and are accepted as
// passed. A database error raises with the database's own text.
HOST_API std::unique_ptr<TzClientDataSet> ExecutarSQL(
    const std::string& sql, const TSQLValues& values, bool a = true, bool b = true, int c = -1,
    const std::string& d = std::string(), TzSQLConnection* _AConexao = nullptr, bool e = true);

// Receives the rows of PercorrerSQL one at a time: the dataset holds the current row only.
using TSQLRowReader = std::function<void(TzClientDataSet& linha)>;

// Runs the statement as ExecutarSQL does and hands its result rows to cadaLinha one at a time,
// in the result's order, through a dataset that holds that row alone: the same fields, types
// and typed access that ExecutarSQL's dataset gives, valid during the call only. The rows are
// read as they are handed over (SQLite steps the statement a few thousand rows ahead at most,
// on a thread of its own; the server sends them one at a time), within the run's snapshot, so
// a result of any size is read in memory that does not grow with it. cadaLinha runs no
// statement itself: the connection is busy with this one until PercorrerSQL returns, and one
// run meanwhile raises. A database error raises with the database's own text, as ExecutarSQL's;
// an exception of cadaLinha stops the reading and goes on.
HOST_API void PercorrerSQL(const std::string& sql, const TSQLValues& values,
                           const TSQLRowReader& cadaLinha, TzSQLConnection* _AConexao = nullptr);

// Re-runs the statement that made the dataset, with new values; the same object is refilled
// and keeps its sort order. REQUIRES: the dataset came from ExecutarSQL.
HOST_API void RefreshSQL(TzClientDataSet& dataset, const TSQLValues& values, bool a = true);

// Releases the dataset and leaves the variable empty; an empty variable is accepted.
HOST_API void DestruirSQL(std::unique_ptr<TzClientDataSet>& dataset);

// Qualifiers of an interval filter. Only the first member is used by the report.
enum class TzpqTypeInclusionEx : uint8_t { tieInclusao, tieExclusao, tieNulos };
struct TzpqTypeInclusionExV {
  uint8_t Bits = 0;
  static TzpqTypeInclusionExV Of(TzpqTypeInclusionEx member) {
    return {static_cast<uint8_t>(1u << static_cast<unsigned>(member))};
  }
  bool Has(TzpqTypeInclusionEx member) const {
    return (Bits >> static_cast<unsigned>(member)) & 1u;
  }
};

// An SQL condition for the codes and ranges of an interval text, to append after an existing
// condition: empty when the text has no item, else " and (" pieces joined by " or " ")", each
// piece "column = n" or "column between a and b" with numeric literals. Items are separated by
// "," or ";", an item is a code or a range a-b with a <= b; blanks around items are allowed and
// empty items ignored. Anything else raises `Seleção inválida: "<texto>".`.
HOST_API std::string FilterInterval(const std::vector<std::string>& columns,
                                    const std::string& text, TzpqTypeInclusionExV kinds, int a,
                                    bool b, int c);

// The period of a report's postings, from its first day to its last: a date stored with a time
// of day ("2026-09-30 10:00:00", as other programs write on SQLite) belongs to its day. The
// condition compares the column with :pDataInicial and :pDiaAposFinal (the day after the last),
// so that it keeps to an index on the column; ValoresPeriodo gives the two values, in that
// order, to bind where the condition stands in the statement. Every report reads its period so.
HOST_API std::string CondicaoPeriodo(const std::string& coluna);
HOST_API TSQLValues ValoresPeriodo(TDateTime dataInicial, TDateTime dataFinal);

// The SQL literal of an integer value (ftInteger): its decimal text.
HOST_API std::string ValorParaSQL(int64_t value, TFieldType type);

// A condition of the filter language keeping the rows whose column of the field's name equals
// the field's current value.
HOST_API std::string ValorParaFiltro(const TField& field, const std::string& op, bool a);

// CODIGOESTAB, " - ", NOMEESTAB and, when APELIDOESTAB is not blank, " (" APELIDOESTAB ")",
// from the dataset's current row.
HOST_API std::string CriarTextoItemEstab(TzClientDataSet& dataset, bool a);

enum class TzTipoInscrFederal : uint8_t { tifCNPJ = 0, tifCPF = 1, tifCEI = 2, tifCAEPF = 3 };

// The kind of a TIPOINSCR column value: the tables count kinds from 1 (1 CNPJ, 2 CPF, ...), the
// enumeration from 0. The value less one is taken as one byte; any other value is a kind that
// FormatarInscrFederal does not know.
inline TzTipoInscrFederal TipoInscrFederalDe(int32_t tipoInscr) {
  return static_cast<TzTipoInscrFederal>(static_cast<uint8_t>(tipoInscr - 1));
}

// The number's digits under the kind's mask (CNPJ 99.999.999/9999-99, CPF 999.999.999-99,
// CEI 99.999.99999/99, CAEPF 999.999.999/999-99), prefixed with the kind's name and ": " when
// the flag is true. A CNPJ may also be alphanumeric: its 12 letters and digits and 2 right check
// digits go under the same mask, letters in upper case. An unknown kind, or a number that does
// not fit the mask: the number trimmed.
HOST_API std::string FormatarInscrFederal(TzTipoInscrFederal kind, const std::string& number,
                                          bool withKind);
HOST_API std::string FormatarInscricaoEstadual(const std::string& number);

// What some operations of the tax-code control return; the report releases it at once.
class HOST_API iControleImposto {
 public:
  virtual ~iControleImposto();
};

// The tax-code control: once bound to the code and variation fields of the parameter screen and
// set up, every edit of either field is checked against table IMPOSTO for the control's groups
// (when a database is at hand), and a code or variation that is not there is refused.
class HOST_API TzControleImposto {
 public:
  TzControleImposto();
  ~TzControleImposto();
  TzControleImposto(const TzControleImposto&) = delete;
  TzControleImposto& operator=(const TzControleImposto&) = delete;

  std::unique_ptr<iControleImposto> AddImpostoGrupo(const std::string& group);
  void SetCodigoImposto(TzParamField& field);
  void SetVariacaoImposto(TzParamField& field);
  std::unique_ptr<iControleImposto> CriarControleImposto();

  const std::vector<std::string>& Grupos() const;

  struct HOST_LOCAL Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
