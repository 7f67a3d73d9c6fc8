/*
 * Reads a layout's JSON into declarations that refer to columns, kinds, groups and texts by index
 * instead of by name. RowsReader does the work in its constructor, where the order matters: names
 * can be resolved only once their list has been read, so the lines come last. An undeclared name
 * ends the reading with an exception, so the indexes that come out lie within their lists. Take
 * then moves the result out.
 */
#include "host/render/rows/row_declarations.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace retidos::host {

namespace {

using Json = nlohmann::json;

// Marked as never returning, which lets TypeOf and Source end in it without a return value.
[[noreturn]] void Fail(const std::string& problem) {
  throw std::invalid_argument(problem);
}

template <typename Names>
int IndexIn(const Names& names, std::string_view name, const char* undeclared) {
  // When a name is declared twice, the first one is found.
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) Fail(std::string(undeclared) + ": " + std::string(name));
  return static_cast<int>(found - names.begin());
}

ColumnType TypeOf(const std::string& name) {
  if (name == "text") return ColumnType::kText;
  if (name == "integer") return ColumnType::kInteger;
  if (name == "date") return ColumnType::kDate;
  if (name == "amount") return ColumnType::kAmount;
  Fail("tipo de coluna desconhecido: " + name);
}

class RowsReader {
 public:
  RowsReader(const Json& root, const Json& rows) {
    if (const auto texts = root.find("texts"); texts != root.end()) {
      // Json keeps object keys sorted, so texts are numbered by name order, not file order.
      // TextNames and Texts grow together and share those indexes.
      for (const auto& [name, pieces] : texts->items()) {
        rows_.TextNames.push_back(name);
        rows_.Texts.emplace_back(pieces);
      }
    }
    for (const Json& column : rows.at("columns")) {
      rows_.Columns.push_back(
          {column.at("name").get<std::string>(), TypeOf(column.at("type").get<std::string>())});
      // Kept in the order of Columns, so a position found here is an index there.
      columnNames_.push_back(rows_.Columns.back().Name);
    }
    rows_.KindColumn = Column(rows.at("kindColumn").get<std::string>());
    rows_.CompanyColumn = Column(rows.at("companyColumn").get<std::string>());
    rows_.PassField = rows.at("pass").at("field").get<std::string>();
    if (const Json& pass = rows.at("pass"); pass.contains("column")) {
      rows_.PassColumn = Column(pass.at("column").get<std::string>());
    }
    for (const Json& kind : rows.at("kinds")) {
      rows_.Kinds.push_back({kind.at("name").get<std::string>(), kind.value("total", false)});
      kindNames_.push_back(rows_.Kinds.back().Name);
    }
    for (const auto& [name, columns] : rows.at("groups").items()) {
      groupNames_.push_back(name);
      std::vector<size_t>& group = rows_.Groups.emplace_back();
      for (const Json& column : columns) group.push_back(Column(column.get<std::string>()));
    }
    // A missing list reads as an empty array, so no group is carried.
    rows_.Carry = Groups(rows.value("carry", Json::array()));
    rows_.Continued = Groups(rows.value("continued", Json::array()));
    for (const Json& line : rows.at("lines")) ReadLine(line);
  }

  // Moves the declarations out, so it can serve only one call.
  RowDeclarations Take() { return std::move(rows_); }

 private:
  size_t Column(const std::string& name) const {
    // IndexIn throws rather than return -1, so the cast cannot wrap.
    return static_cast<size_t>(IndexIn(columnNames_, name, "coluna não declarada"));
  }
  int Group(const std::string& name) const {
    return IndexIn(groupNames_, name, "grupo não declarado");
  }
  std::vector<int> Groups(const Json& names) const {
    std::vector<int> groups;
    for (const Json& name : names) groups.push_back(Group(name.get<std::string>()));
    return groups;
  }

  void ReadLine(const Json& json) {
    // A condition missing from the JSON leaves its default, -1 or an empty name, which
    // RowBuilder::Applies skips.
    LineDeclaration line;
    line.Section = json.at("section").get<int>();
    if (json.contains("content")) line.Content = json.at("content").get<bool>() ? 1 : 0;
    line.EmptyField = json.value("empty", std::string());
    if (json.contains("within")) line.Within = Group(json.at("within").get<std::string>());
    if (const auto match = json.find("match"); match != json.end()) ReadMatch(*match, line);
    if (json.contains("kind")) {
      line.Kind =
          IndexIn(kindNames_, json.at("kind").get<std::string>(), "tipo de linha não declarado");
    }
    line.Takes = Groups(json.value("takes", Json::array()));
    line.Clears = Groups(json.value("clears", Json::array()));
    line.Closes = Groups(json.value("closes", Json::array()));
    if (json.contains("holds")) line.Holds = Group(json.at("holds").get<std::string>());
    line.Records = Groups(json.value("records", Json::array()));
    line.Recalls = Groups(json.value("recalls", Json::array()));
    // Kept in a named object because items() only refers to it; a temporary would be gone before
    // the loop ran.
    const Json fills = json.value("columns", Json::object());
    for (const auto& [column, sources] : fills.items()) {
      ColumnFill& fill = line.Fills.emplace_back();
      fill.Column = Column(column);
      // The order is kept, since Fill takes the first source with a text.
      for (const Json& source : sources) fill.Sources.push_back(Source(source));
    }
    // Read before the line is added, so the size is the index the line is about to get: with two
    // lines stored, the third is 2.
    rows_.BySection[line.Section].push_back(rows_.Lines.size());
    rows_.Lines.push_back(std::move(line));
  }

  void ReadMatch(const Json& match, LineDeclaration& line) const {
    line.MatchField = match.at("field").get<std::string>();
    std::vector<std::string> texts;
    // "text" and "texts" join in one list, which is tried in order with "text" first.
    if (match.contains("text")) texts.push_back(match.at("text").get<std::string>());
    for (const Json& name : match.value("texts", Json::array())) {
      texts.push_back(name.get<std::string>());
    }
    // Without a text to match, the line could never apply.
    if (texts.empty()) Fail("\"match\" sem texto composto");
    for (const std::string& name : texts) {
      line.MatchTexts.push_back(IndexIn(rows_.TextNames, name, "texto composto não declarado"));
    }
  }

  // When an entry has several keys, the first of field, part and held counts. Only the group is
  // resolved here; field and part names stay as text and are looked up when a row is filled.
  ColumnSource Source(const Json& source) const {
    if (source.contains("field")) {
      return {ColumnSource::From::kField, source.at("field").get<std::string>(), -1};
    }
    if (source.contains("part")) {
      return {ColumnSource::From::kPart, source.at("part").get<std::string>(), -1};
    }
    if (source.contains("held")) {
      return {ColumnSource::From::kHeld, {}, Group(source.at("held").get<std::string>())};
    }
    Fail("fonte de coluna desconhecida: " + source.dump());
  }

  RowDeclarations rows_;
  std::vector<std::string> columnNames_;
  std::vector<std::string> kindNames_;
  std::vector<std::string> groupNames_;
};

}  // namespace

int RowDeclarations::TextIndex(std::string_view name) const {
  // An unknown name gives -1 here, where the reader's own lookup throws.
  const auto found = std::find(TextNames.begin(), TextNames.end(), name);
  return found == TextNames.end() ? -1 : static_cast<int>(found - TextNames.begin());
}

RowDeclarations ReadRowDeclarations(const nlohmann::json& root, const nlohmann::json& rows) {
  // The reader lives only for this call; when it throws, no partly read declarations get out.
  return RowsReader(root, rows).Take();
}

}  // namespace retidos::host
