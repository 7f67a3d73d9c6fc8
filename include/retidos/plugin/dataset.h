// TzClientDataSet, the host's in-memory dataset, with its fields: typed columns with NULL, a
// cursor over the rows in the current order, a stable sort on a list of columns, and a filter in
// the host's filter language.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "retidos/plugin/export.h"
#include "retidos/plugin/rtl.h"

enum class TFieldType { ftUnknown, ftInteger, ftFloat, ftString, ftDate, ftDateTime };

class TzClientDataSet;

// One column of a dataset, read and written on the dataset's current row.
// Getters read the current row (the last one at the end of the data; a NULL when there is no
// row). Setters write the row being appended and raise when there is none.
class HOST_API TField {
 public:
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  // Size in characters of a text column; 0 otherwise.
  int Size() const { return size_; }
  // Position of the column in the dataset's field list, from 0.
  int GetIndex() const { return index_; }
  TzClientDataSet& DataSet() const { return *owner_; }

  bool IsNull() const;
  // Values read in another type convert: a NULL reads as 0 or the empty text; a text that is not
  // a number raises when read as one.
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  // The dataset's text form: integers in decimal, dates in the short date format, date-times as
  // date, blank and hh:mm:ss, floats in shortest round-trip form with the locale's separator.
  std::string AsString() const;

  void SetAsInteger(int64_t value);
  void SetAsFloat(double value);
  void SetAsDateTime(TDateTime value);
  void SetAsString(std::string_view value);
  void Clear();  // sets NULL

 private:
  friend class TzClientDataSet;
  TField(TzClientDataSet* owner, int index, std::string name, TFieldType type, int size);

  TzClientDataSet* owner_;
  int index_;
  std::string name_;
  TFieldType type_;
  int size_;
};

// The definition of one column, before the table is created.
struct HOST_API TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;
  bool Required = false;
};

class HOST_API TFieldDefs {
 public:
  void Add(const std::string& name, TFieldType type, int size = 0, bool required = false);
  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDef& Items(int index) const { return defs_.at(static_cast<size_t>(index)); }
  void Clear() { defs_.clear(); }

 private:
  std::vector<TFieldDef> defs_;
};

class HOST_API TzClientDataSet : public TObject {
 public:
  // An empty, closed dataset with no owner: the caller owns it.
  TzClientDataSet();
  ~TzClientDataSet() override;
  TzClientDataSet(const TzClientDataSet&) = delete;
  TzClientDataSet& operator=(const TzClientDataSet&) = delete;

  // --- Structure ---
  TFieldDefs& FieldDefs();
  // Creates the table from the field definitions: open and empty.
  void CreateDataSet();
  bool Active() const;
  int FieldCount() const;
  TField& Fields(int index);
  // Ignoring case; raises "Campo 'NOME' não encontrado." when there is none.
  TField& FieldByName(std::string_view name);
  TField* FindField(std::string_view name);

  // --- Cursor over the current order and filter ---
  // Next on the last row sets Eof and leaves that row current.
  void First();
  void Next();
  bool Eof() const;
  bool IsEmpty() const;
  // Rows in the filtered view.
  int RecordCount() const;
  // Position of the current row in the filtered view, from 1; 0 when there is none.
  int RecNo() const;

  // --- Editing ---
  // Starts a new row at the end (all NULL); its values are set through the fields and it joins
  // the data at Post.
  void Append();
  void Post();
  // Removes every row; the structure stays.
  void EmptyDataSet();
  // Posted rows are part of the data at once; the change log is kept only for compatibility.
  void SetLogChanges(bool value);
  bool LogChanges() const;

  // --- Order ---
  // Column names joined by ";": ascending, stable (equal keys keep arrival order), NULL first,
  // text by byte order, numbers numerically, dates chronologically. Empty: arrival order.
  // Raises when a name is not a field.
  void SetIndexFieldNames(const std::string& names);
  const std::string& IndexFieldNames() const;

  // --- Filter ---
  // The filter language: comparisons (= <> < > <= >=) of a field with a literal (a number, or
  // text in single quotes with '' for a quote), and, or, not, parentheses; keywords and names
  // ignore case; a comparison with NULL is false. Logic is two-valued: "not" of a comparison
  // with NULL is true. The text is compiled when filtering is on (switched on, or the text
  // changed while on); a text that does not parse or names no field raises then and leaves
  // filtering off. A blank text keeps every row. The cursor moves to the first row of the new
  // view. Numbers compare numerically with integer, float and date columns (a date as its day
  // number, or with a quoted date in the short date format); text compares by bytes.
  // An equality of the leading index field with a literal, alone or first in an "and", finds its
  // rows by binary search instead of a scan.
  void SetFilter(const std::string& text);
  const std::string& Filter() const;
  void SetFiltered(bool value);
  bool Filtered() const;

  struct HOST_LOCAL Impl;

 private:
  friend struct ImplAccess;
  friend class TField;
  std::unique_ptr<Impl> impl_;
};
