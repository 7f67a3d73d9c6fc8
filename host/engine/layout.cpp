/*
 * Turns the JSON of a report layout into a checked Layout, or raises an Exception that names the
 * file and the place of the problem. ParseLayoutFile makes the JSON tree; LoadLayout hands it to a
 * LayoutReader, which fills one Layout part by part and moves it out at the end. Later parts refer
 * to earlier ones by name or index, so the order of reading matters: fonts, fields, labels and
 * parameters come before what uses them. The lookups on the finished Layout also serve the reader
 * while it is still filling it in.
 */
#include "host/engine/layout.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <type_traits>

#include "host/render/rows/row_declarations.h"
#include "retidos/command/file_contents.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

using Json = nlohmann::json;

// Being noreturn lets value-returning callers end on a failure without a dummy return. With the
// path "a.json" and the problem "fields: esperada uma lista" the message is "Layout inválido:
// a.json (fields: esperada uma lista).".
[[noreturn]] void FailIn(const std::string& path, const std::string& problem) {
  throw Exception("Layout inválido: " + path + " (" + problem + ").");
}

long LineAt(const std::string& text, std::size_t byte) {
  const auto end =
      text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(byte, text.size()));
  return 1 + std::count(text.begin(), end, '\n');
}

// Checks a layout file's parsed JSON into layout structures; every message names the file.
class LayoutReader {
 public:
  // The JSON is held by reference and must outlive the reader. The path goes into the layout
  // first, since Fail takes it from there for every message.
  LayoutReader(std::string path, const Json& root) : root_(root) { layout_.Path = std::move(path); }

  // Anything the JSON library raises on the way (a number beyond range, a value of an
  // unexpected kind) is a layout problem like the others, never the library's own text.
  Layout Read() {
    // Problems found by the reader's own checks are raised through Fail as Exception, which this
    // catch does not take, so they keep their exact place; what the library raises gets the
    // general text.
    try {
      return ReadChecked();
    } catch (const Json::exception&) {
      Fail("valor fora da faixa ou de tipo inesperado");
    }
  }

  // The report's identity alone, checked as Read checks it; empty when the layout declares none.
  ReportIdentity ReadIdentity() {
    // Skips the page, fonts and the rest, so a layout with a problem there still yields its
    // identity. The result is moved out of the reader, which therefore serves for one reading.
    try {
      if (!root_.is_object()) Fail("o conteúdo não é um objeto JSON");
      if (const Json* report = Optional(root_, "report")) ReadReport(*report);
      return std::move(layout_.Report);
    } catch (const Json::exception&) {
      Fail("valor fora da faixa ou de tipo inesperado");
    }
  }

 private:
  Layout ReadChecked() {
    const Json& root = root_;
    if (!root.is_object()) Fail("o conteúdo não é um objeto JSON");
    // Keep this order. Header, labels and sections check font numbers against the fonts; sections
    // look up fields and labels; rows and messages look up parameters; split looks up fields.
    // Reading one of them earlier would refuse valid names as undeclared.
    ReadPage(Member(root, "page", "layout"));
    ReadFonts(Member(root, "fonts", "layout"));
    ReadHeader(Member(root, "header", "layout"));
    ReadFields(Member(root, "fields", "layout"));
    ReadLabels(Member(root, "labels", "layout"));
    ReadParameters(Member(root, "parameters", "layout"));
    ReadSections(Member(root, "sections", "layout"));
    if (const Json* report = Optional(root, "report")) ReadReport(*report);
    ReadRows(root);
    if (const Json* split = Optional(root, "split")) ReadSplit(*split);
    if (const Json* messages = Optional(root, "messages")) ReadMessages(*messages);
    // A member is not moved implicitly on return, hence the explicit move; afterwards the reader's
    // layout is spent.
    return std::move(layout_);
  }

  // A plain file name, so that a layout can only name a library of the installed ones.
  static bool IsLibraryName(const std::string& name) {
    // The two affixes take six characters, so more than six asks for at least one between them:
    // "libx.so" passes and "lib.so" does not.
    return name.size() > 6 && name.starts_with("lib") && name.ends_with(".so") &&
           name.find('/') == std::string::npos;
  }

  [[noreturn]] void Fail(const std::string& problem) const { FailIn(layout_.Path, problem); }

  // For required keys. The result refers into the JSON tree, not to a copy. A key whose value is
  // null counts as present, and is left to the type check of whoever reads it.
  const Json& Member(const Json& object, const char* key, const std::string& where) const {
    if (!object.is_object()) Fail(where + ": esperado um objeto");
    const auto found = object.find(key);
    if (found == object.end()) Fail(where + ": falta \"" + key + "\"");
    return *found;
  }

  // Points into the JSON tree, or is null when the key is absent. An explicit null in the file is
  // not an absence: it gives a pointer, and the typed readers below then refuse it instead of
  // taking the default.
  const Json* Optional(const Json& object, const char* key) const {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  // Takes whole and fractional numbers alike, unlike Integer.
  double Number(const Json& object, const char* key, const std::string& where, double def) const {
    const Json* value = Optional(object, key);
    if (value == nullptr) return def;
    if (!value->is_number()) Fail(where + ": \"" + key + "\" deve ser um número");
    return value->get<double>();
  }

  // The JSON library keeps 12 and 12.0 as different kinds, so 12.0 is refused here even though its
  // value is whole.
  int Integer(const Json& object, const char* key, const std::string& where, int def) const {
    const Json* value = Optional(object, key);
    if (value == nullptr) return def;
    if (!value->is_number_integer()) Fail(where + ": \"" + key + "\" deve ser um número inteiro");
    return value->get<int>();
  }

  bool Boolean(const Json& object, const char* key, const std::string& where, bool def) const {
    const Json* value = Optional(object, key);
    if (value == nullptr) return def;
    if (!value->is_boolean()) Fail(where + ": \"" + key + "\" deve ser true ou false");
    return value->get<bool>();
  }

  // A null default makes the key required; "" makes it optional. A required text may still be
  // empty when the file says so, so callers that need content check for it themselves. The result
  // is a new string, which lets a caller pass the c_str() of the very member it assigns to.
  std::string Text(const Json& object, const char* key, const std::string& where,
                   const char* def) const {
    const Json* value = Optional(object, key);
    if (value == nullptr) {
      if (def == nullptr) Fail(where + ": falta \"" + key + "\"");
      return def;
    }
    if (!value->is_string()) Fail(where + ": \"" + key + "\" deve ser um texto");
    return value->get<std::string>();
  }

  // Gives back the reference it was given, so that the check can stand inside a range-for; the
  // list itself must live on in the JSON tree.
  const Json& Array(const Json& value, const std::string& where) const {
    if (!value.is_array()) Fail(where + ": esperada uma lista");
    return value;
  }

  // Each measure absent from the file keeps the value the Layout was created with, so the checks
  // below judge the mixture of both.
  void ReadPage(const Json& page) {
    const std::string where = "page";
    if (!page.is_object()) Fail(where + ": esperado um objeto");
    layout_.PageWidth = Number(page, "width", where, layout_.PageWidth);
    layout_.PageHeight = Number(page, "height", where, layout_.PageHeight);
    layout_.MarginLeft = Number(page, "marginLeft", where, layout_.MarginLeft);
    layout_.MarginRight = Number(page, "marginRight", where, layout_.MarginRight);
    layout_.MarginTop = Number(page, "marginTop", where, layout_.MarginTop);
    layout_.MarginBottom = Number(page, "marginBottom", where, layout_.MarginBottom);
    layout_.TextCellWidth = Number(page, "textCellWidth", where, layout_.TextCellWidth);
    layout_.TextRowHeight = Number(page, "textRowHeight", where, layout_.TextRowHeight);
    // Positions are stored as 16-bit points; a page beyond that cannot be laid out.
    if (layout_.PageWidth <= 0 || layout_.PageHeight <= 0 || layout_.PageWidth > 30000 ||
        layout_.PageHeight > 30000) {
      Fail(where + ": tamanho de página fora da faixa");
    }
    // Equality is refused too: margins of 400 and 400 on a height of 800 leave nothing to print
    // on.
    if (layout_.MarginTop + layout_.MarginBottom >= layout_.PageHeight) {
      Fail(where + ": as margens não deixam espaço na página");
    }
    if (layout_.TextCellWidth <= 0 || layout_.TextRowHeight <= 0) {
      Fail(where + ": medidas do texto devem ser positivas");
    }
  }

  void ReadFonts(const Json& fonts) {
    for (const Json& font : Array(fonts, "fonts")) {
      // Entries are appended in file order, so the count read so far is the index of the current
      // one, and the message points at the right element, from 0.
      const std::string where = "fonts[" + std::to_string(layout_.Fonts.size()) + "]";
      if (!font.is_object()) Fail(where + ": esperado um objeto");
      FontRequest request;
      request.Family = Text(font, "family", where, request.Family.c_str());
      request.Size = Number(font, "size", where, request.Size);
      request.Bold = Boolean(font, "bold", where, false);
      if (request.Size <= 0) Fail(where + ": tamanho deve ser positivo");
      layout_.Fonts.push_back(std::move(request));
    }
    // FontOf falls back to font 0 when a key is absent, so font 0 has to exist.
    if (layout_.Fonts.empty()) Fail("fonts: declare ao menos uma fonte");
    // Font numbers are kept in a uint8_t (FontOf); with at most 255 fonts the highest index is
    // 254, which fits without being cut.
    if (layout_.Fonts.size() > 255) Fail("fonts: fontes demais");
  }

  void ReadReport(const Json& report) {
    const std::string where = "report";
    if (!report.is_object()) Fail(where + ": esperado um objeto");
    layout_.Report.Id = Text(report, "id", where, "");
    layout_.Report.Title = Text(report, "title", where, "");
    layout_.Report.Version = Text(report, "version", where, "");
    // The null default makes a missing library fail at once, whereas id and title default to ""
    // and are refused together below, whether missing or empty. The version may stay empty.
    layout_.Report.Library = Text(report, "library", where, nullptr);
    if (layout_.Report.Id.empty() || layout_.Report.Title.empty()) {
      Fail(where + ": \"id\" e \"title\" são obrigatórios");
    }
    if (!IsLibraryName(layout_.Report.Library)) {
      Fail(where + ": \"library\" deve ser o nome de um arquivo lib….so, sem pastas");
    }
  }

  // The spreadsheet rows are optional: a report without them prints pages only.
  // A report's rows may also be chosen by a parameter's value, one declaration per value.
  void ReadRows(const Json& root) {
    if (!root.contains("rows")) return;
    const Json& rows = root.at("rows");
    // Without "parameter" there is one declaration for the whole report. A value that is not an
    // object also goes this way, leaving the row reader to judge it.
    if (!rows.is_object() || !rows.contains("parameter")) {
      layout_.Rows = RowsOf(root, rows, "rows");
      return;
    }
    layout_.RowsParameter = Text(rows, "parameter", "rows", nullptr);
    // Parameter names cannot be empty (AddUnique), so passing this check also means RowsParameter
    // is not empty, which is how RowsFor tells the two forms apart.
    if (!layout_.DeclaresParameter(layout_.RowsParameter)) {
      Fail("rows: parâmetro não declarado: " + layout_.RowsParameter);
    }
    const Json& choices = Member(rows, "choices", "rows");
    if (!choices.is_object() || choices.empty()) Fail("rows: \"choices\" deve ser um objeto");
    // With the parameter "Tipo" and the choices "1" and "2", two declarations are stored under
    // those texts. RowsFor("2") then gives the second, and RowsFor("3") gives null.
    for (const auto& [value, choice] : choices.items()) {
      layout_.RowsByValue.emplace(value, RowsOf(root, choice, "rows.choices." + value));
    }
  }

  std::shared_ptr<const RowDeclarations> RowsOf(const Json& root, const Json& rows,
                                                const std::string& where) const {
    // The row reader reports its problems as std::invalid_argument; they are restated here with
    // the file and the place. A JSON library exception passes through and is handled in Read.
    try {
      return std::make_shared<const RowDeclarations>(ReadRowDeclarations(root, rows));
    } catch (const std::invalid_argument& error) {
      Fail(where + ": " + error.what());
    }
  }

  // "split": {"name": [field, ...], "index": [[caption, field], ...]}; an index entry whose
  // field is "" is the file's name.
  void ReadSplit(const Json& split) {
    const std::string where = "split";
    if (!split.is_object()) Fail(where + ": esperado um objeto");
    SplitDeclaration declaration;
    // Returns the name it has checked, so that checking and storing are one expression.
    const auto declared = [this, &where](const std::string& field) {
      if (layout_.FieldIndex(field) < 0) Fail(where + ": campo não declarado: " + field);
      return field;
    };
    for (const Json& field : Array(Member(split, "name", where), where + ": name")) {
      if (!field.is_string()) Fail(where + ": \"name\" deve ser uma lista de campos");
      declaration.NameFields.push_back(declared(field.get<std::string>()));
    }
    if (declaration.NameFields.empty()) Fail(where + ": \"name\" sem campos");
    for (const Json& column : Array(Member(split, "index", where), where + ": index")) {
      if (!column.is_array() || column.size() != 2 || !column[0].is_string() ||
          !column[1].is_string()) {
        Fail(where + ": coluna do índice é [legenda, campo]");
      }
      // An empty field skips the declared check. It cannot be confused with a real field, because
      // AddUnique refuses fields without a name.
      const std::string field = column[1].get<std::string>();
      declaration.Index.push_back(
          {column[0].get<std::string>(), field.empty() ? field : declared(field)});
    }
    layout_.Split = std::move(declaration);
  }

  // "messages": [{"text" or "prefix", "parameter"}]: which of the report's messages concern
  // which parameter. A text is declared once; the parameter must be one the layout declares.
  void ReadMessages(const Json& messages) {
    for (const Json& message : Array(messages, "messages")) {
      DeclaredMessage item =
          ReadMessage(message, "messages[" + std::to_string(layout_.Messages.size()) + "]");
      // Both the form and the text must match for a repetition: the same words may be declared
      // once as a whole "text" and once as a "prefix".
      const auto same = [&item](const DeclaredMessage& other) {
        return other.Prefix == item.Prefix && other.Text == item.Text;
      };
      if (std::any_of(layout_.Messages.begin(), layout_.Messages.end(), same)) {
        Fail("messages[" + std::to_string(layout_.Messages.size()) + "]: mensagem repetida: \"" +
             item.Text + "\"");
      }
      layout_.Messages.push_back(std::move(item));
    }
  }

  DeclaredMessage ReadMessage(const Json& message, const std::string& where) const {
    if (!message.is_object()) Fail(where + ": esperado um objeto");
    DeclaredMessage item;
    item.Prefix = message.contains("prefix");
    // The two flags are equal when both keys are present and when both are missing, so this one
    // comparison demands exactly one of them.
    if (item.Prefix == message.contains("text")) {
      Fail(where + ": declare \"text\" (a mensagem inteira) ou \"prefix\" (seu começo)");
    }
    item.Text = Text(message, item.Prefix ? "prefix" : "text", where, nullptr);
    if (item.Text.empty()) Fail(where + ": mensagem vazia");
    item.Parameter = Text(message, "parameter", where, nullptr);
    if (!layout_.DeclaresParameter(item.Parameter)) {
      Fail(where + ": parâmetro não declarado: " + item.Parameter);
    }
    return item;
  }

  void ReadHeader(const Json& header) {
    const std::string where = "header";
    if (!header.is_object()) Fail(where + ": esperado um objeto");
    HeaderStyle& style = layout_.Header;
    style.LineHeight = Integer(header, "lineHeight", where, style.LineHeight);
    style.TitleHeight = Integer(header, "titleHeight", where, style.TitleHeight);
    style.Font = FontOf(header, "font", where);
    style.BoldFont = FontOf(header, "boldFont", where);
    style.TitleFont = FontOf(header, "titleFont", where);
    // The names are kept as written: parameters and fields are read after the header, so there is
    // nothing yet to look them up in.
    style.PeriodFrom = Text(header, "periodFrom", where, "");
    style.PeriodTo = Text(header, "periodTo", where, "");
    style.BreakField = Text(header, "breakField", where, "");
    style.BreakCaption = Text(header, "breakCaption", where, style.BreakCaption.c_str());
    style.TypeField = Text(header, "typeField", where, "");
    if (style.LineHeight <= 0 || style.TitleHeight <= 0) {
      Fail(where + ": alturas devem ser positivas");
    }
  }

  // Needs the fonts read already. An absent key means font 0; the range check comes before the
  // narrowing, so the cast keeps the value.
  uint8_t FontOf(const Json& object, const char* key, const std::string& where) const {
    const int font = Integer(object, key, where, 0);
    if (font < 0 || font >= static_cast<int>(layout_.Fonts.size())) {
      Fail(where + ": fonte " + std::to_string(font) + " não declarada");
    }
    return static_cast<uint8_t>(font);
  }

  void ReadFields(const Json& fields) {
    for (const Json& field : Array(fields, "fields")) {
      if (!field.is_string()) Fail("fields: cada campo deve ser um texto");
      // The order of the list is significant: items of sections refer to a field by its position
      // here.
      AddUnique(layout_.Fields, field.get<std::string>(), "campo");
    }
  }

  // Keeps names unique, which lets the lookups stop at the first match, and not empty, which
  // leaves "" free as a marker in split and rows. The names stay in file order.
  void AddUnique(std::vector<std::string>& names, std::string name, const char* what) const {
    if (name.empty()) Fail(std::string(what) + " sem nome");
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      Fail(std::string(what) + " repetido: " + name);
    }
    names.push_back(std::move(name));
  }

  void ReadLabels(const Json& labels) {
    // Holds the names alone, for AddUnique, which works on plain texts and not on the label
    // structures.
    std::vector<std::string> names;
    for (const Json& label : Array(labels, "labels")) {
      const std::string where = "labels[" + std::to_string(layout_.Labels.size()) + "]";
      if (!label.is_object()) Fail(where + ": esperado um objeto");
      LayoutLabel item;
      item.Name = Text(label, "name", where, nullptr);
      // From here on messages name the label itself, which is easier to find in the file than its
      // index.
      const std::string named = "etiqueta " + item.Name;
      item.Caption = Text(label, "caption", named, "");
      item.Left = Integer(label, "left", named, item.Left);
      item.Width = Integer(label, "width", named, item.Width);
      item.Visible = Boolean(label, "visible", named, item.Visible);
      item.Flag = Boolean(label, "flag", named, item.Flag);
      item.Font = FontOf(label, "font", named);
      // Passes a copy of the name; this has to come before the item is moved away on the next
      // line.
      AddUnique(names, item.Name, "etiqueta");
      layout_.Labels.push_back(std::move(item));
    }
  }

  void ReadParameters(const Json& parameters) {
    std::vector<std::string> names;
    for (const Json& parameter : Array(parameters, "parameters")) {
      const std::string where = "parameters[" + std::to_string(layout_.Parameters.size()) + "]";
      if (!parameter.is_object()) Fail(where + ": esperado um objeto");
      LayoutParameter item;
      item.Name = Text(parameter, "name", where, nullptr);
      const std::string named = "parâmetro " + item.Name;
      // A parameter without a caption is shown by its name.
      item.Caption = Text(parameter, "caption", named, item.Name.c_str());
      item.Default = Text(parameter, "default", named, "");
      if (const Json* help = Optional(parameter, "help")) {
        for (const Json& line : Array(*help, named + ": help")) {
          // A line that is not a text makes the library raise, and Read turns that into its
          // general message.
          item.Help.push_back(line.get<std::string>());
        }
      }
      if (const Json* control = Optional(parameter, "control")) {
        ReadControl(*control, named + ": control", item.Control);
      }
      AddUnique(names, item.Name, "parâmetro");
      layout_.Parameters.push_back(std::move(item));
    }
  }

  // A value of an enumeration: anything else is refused, with the values it may take.
  std::string OneOf(const std::string& value, const std::string& where,
                    std::initializer_list<std::string_view> values) const {
    // Returns the accepted value, so a caller may assign it directly or, as for the picker, call
    // it for the check alone.
    if (std::find(values.begin(), values.end(), value) != values.end()) return value;
    std::string allowed;
    for (const std::string_view each : values) {
      allowed += (allowed.empty() ? "" : ", ") + std::string(each);
    }
    Fail(where + ": valor desconhecido \"" + value + "\" (use " + allowed + ")");
  }

  // A missing key and an empty list both give no texts.
  std::vector<std::string> Texts(const Json& object, const char* key,
                                 const std::string& where) const {
    std::vector<std::string> texts;
    if (const Json* list = Optional(object, key)) {
      for (const Json& text : Array(*list, where + ": " + key)) {
        if (!text.is_string()) Fail(where + ": \"" + key + "\" deve ser uma lista de textos");
        texts.push_back(text.get<std::string>());
      }
    }
    return texts;
  }

  void ReadControl(const Json& control, const std::string& where, ParameterControl& item) const {
    if (!control.is_object()) Fail(where + ": esperado um objeto");
    item.Caption = Text(control, "caption", where, "");
    item.Help = Text(control, "help", where, "");
    // The kind is the one required key of a control; the others default to empty.
    item.Kind = OneOf(Text(control, "kind", where, nullptr), where + ": kind",
                      {"date", "select", "check", "digits", "interval", "taxcode"});
    item.Picker = Text(control, "picker", where, "");
    // An empty picker means none, and must skip the check because "" is not among the accepted
    // values.
    if (!item.Picker.empty()) {
      OneOf(item.Picker, where + ": picker", {"establishments", "persons", "taxes"});
    }
    item.Groups = Texts(control, "groups", where);
    item.Sets = Texts(control, "sets", where);
    if (const Json* options = Optional(control, "options")) {
      for (const Json& option : Array(*options, where + ": options")) {
        if (!option.is_array() || option.size() != 2) Fail(where + ": opção é [valor, legenda]");
        // The shape is checked above but not the kind of the two values: one that is not a text
        // raises in the library and ends as Read's general message.
        item.Options.emplace_back(option[0].get<std::string>(), option[1].get<std::string>());
      }
    }
  }

  void ReadSections(const Json& sections) {
    std::set<int> numbers;
    for (const Json& section : Array(sections, "sections")) {
      const std::string where = "sections[" + std::to_string(layout_.Sections.size()) + "]";
      if (!section.is_object()) Fail(where + ": esperado um objeto");
      LayoutSection item;
      // Called for its failure alone. Integer would turn a missing number into 0, and the message
      // would then speak of a bad number in "seção 0" instead of a missing key.
      Member(section, "number", where);
      item.Number = Integer(section, "number", where, 0);
      const std::string named = "seção " + std::to_string(item.Number);
      item.Height = Integer(section, "height", named, 0);
      item.RuleAbove = Boolean(section, "ruleAbove", named, false);
      item.RuleBelow = Boolean(section, "ruleBelow", named, false);
      if (item.Number <= 0) Fail(named + ": número deve ser positivo");
      if (item.Height < 0) Fail(named + ": altura negativa");
      // Layout::Section returns the first section with a number, so a second one with the same
      // number could not be reached.
      if (!numbers.insert(item.Number).second) Fail(named + ": seção repetida");
      if (const Json* items = Optional(section, "items")) {
        for (const Json& entry : Array(*items, named + ": items")) {
          // Items are counted from 1 in messages, unlike the bracketed indexes, which start at 0.
          item.Items.push_back(
              ReadItem(entry, named + ", item " + std::to_string(item.Items.size() + 1)));
        }
      }
      layout_.Sections.push_back(std::move(item));
    }
  }

  LayoutItem ReadItem(const Json& entry, const std::string& where) const {
    if (!entry.is_object()) Fail(where + ": esperado um objeto");
    LayoutItem item;
    // When an entry has several of these keys, "field" wins over "label", and "label" over "text".
    // An entry with none of them fails for lack of "text".
    if (const Json* field = Optional(entry, "field")) {
      item.ItemKind = LayoutItem::Kind::kField;
      // The name is resolved to an index now, so the item keeps no name and depends on the order
      // of the layout's fields.
      item.Field = layout_.FieldIndex(NameOf(*field, where));
      if (item.Field < 0) Fail(where + ": campo " + field->get<std::string>() + " não declarado");
    } else if (const Json* label = Optional(entry, "label")) {
      item.ItemKind = LayoutItem::Kind::kLabel;
      item.Label = LabelOf(*label, where);
    } else {
      item.Text = Text(entry, "text", where, nullptr);
    }
    // A label brings its own place, width, font and alignment.
    if (item.ItemKind == LayoutItem::Kind::kLabel) return item;
    // A field or a text may also point at a label through "at". Label is then set although the
    // item is not of the label kind, so code using the item must go by ItemKind, not by Label.
    if (const Json* at = Optional(entry, "at")) item.Label = LabelOf(*at, where);
    item.X = Integer(entry, "x", where, 0);
    item.Width = Integer(entry, "width", where, 0);
    // The default of 0 fails here, which in effect makes "width" required.
    if (item.Width <= 0) Fail(where + ": \"width\" deve ser positivo");
    item.Alignment = AlignmentOf(Text(entry, "align", where, "left"), where);
    item.Font = FontOf(entry, "font", where);
    // For a literal text the left side already decides, so "once" is neither used nor checked
    // there.
    item.Once = item.ItemKind == LayoutItem::Kind::kField && Boolean(entry, "once", where, false);
    // The JSON "kind" chooses how content too wide for the item is treated; it has nothing to do
    // with ItemKind, which follows from the key found above.
    item.Fit = FitOf(Text(entry, "kind", where, "text"), where);
    return item;
  }

  Overflow FitOf(const std::string& kind, const std::string& where) const {
    if (kind == "text") return Overflow::kEllipsis;
    if (kind == "number") return Overflow::kNumber;
    Fail(where + ": \"kind\" deve ser \"number\" ou \"text\", não " + kind);
  }

  std::string NameOf(const Json& value, const std::string& where) const {
    if (!value.is_string()) Fail(where + ": o nome deve ser um texto");
    return value.get<std::string>();
  }

  // Gives the label's position in the layout's list, so labels must have been read before any
  // section.
  int LabelOf(const Json& value, const std::string& where) const {
    const std::string name = NameOf(value, where);
    const int index = layout_.LabelIndex(name);
    if (index < 0) Fail(where + ": etiqueta " + name + " não declarada");
    return index;
  }

  Align AlignmentOf(const std::string& text, const std::string& where) const {
    if (text == "left") return Align::kLeft;
    if (text == "right") return Align::kRight;
    if (text == "center") return Align::kCenter;
    Fail(where + ": alinhamento desconhecido: " + text);
  }

  const Json& root_;
  Layout layout_;
};

template <typename Item>
int IndexOfName(const std::vector<Item>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i) {
    // The choice must be made at compile time: a std::string has no Name, so an ordinary if would
    // not compile for the list of fields.
    if constexpr (std::is_same_v<Item, std::string>) {
      if (items[i] == name) return static_cast<int>(i);
    } else {
      if (items[i].Name == name) return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

// The index is that of Fields, or -1 for a name not declared; callers test for a negative value
// before storing it.
int Layout::FieldIndex(std::string_view name) const {
  return IndexOfName(Fields, name);
}

int Layout::LabelIndex(std::string_view name) const {
  return IndexOfName(Labels, name);
}

bool Layout::DeclaresParameter(std::string_view name) const {
  return std::ranges::any_of(Parameters,
                             [name](const LayoutParameter& item) { return item.Name == name; });
}

// The pointer leads into Sections and holds as long as the layout lives and that list is
// unchanged; null means no such section.
const LayoutSection* Layout::Section(int number) const {
  for (const LayoutSection& section : Sections) {
    if (section.Number == number) return &section;
  }
  return nullptr;
}

// Without a choosing parameter the value is ignored and the single declaration is returned, null
// when the layout has no rows. With one, a value outside the choices gives null. The layout keeps
// ownership, so the pointer must not outlive it.
const RowDeclarations* Layout::RowsFor(std::string_view value) const {
  if (RowsParameter.empty()) return Rows.get();
  const auto found = RowsByValue.find(value);
  return found == RowsByValue.end() ? nullptr : found->second.get();
}

Json ParseLayoutFile(const std::string& path) {
  const std::optional<std::string> read = ReadWholeFile(path);
  if (!read) throw Exception("Layout não encontrado: " + path + ".");
  const std::string& text = *read;
  try {
    // The handlers go from the particular to the general: the last takes the library's base class
    // and would hide the first two if it came before them. A parse error alone carries a byte
    // position, from which the line is worked out.
    return Json::parse(text);
  } catch (const Json::parse_error& error) {
    FailIn(path, "JSON malformado perto da linha " + std::to_string(LineAt(text, error.byte)));
  } catch (const Json::out_of_range&) {
    FailIn(path, "número fora da faixa");
  } catch (const Json::exception&) {
    FailIn(path, "valor fora da faixa ou de tipo inesperado");
  }
}

// Taking parsed JSON lets a caller parse the file once and use the result both here and in
// LoadReportIdentity; the path serves the messages and Layout::Path.
Layout LoadLayout(const std::string& path, const Json& root) {
  return LayoutReader(path, root).Read();
}

Layout LoadLayout(const std::string& path) {
  // The temporary JSON lives until the whole call ends, so the reference the reader holds stays
  // valid while it reads.
  return LoadLayout(path, ParseLayoutFile(path));
}

ReportIdentity LoadReportIdentity(const std::string& path, const Json& root) {
  return LayoutReader(path, root).ReadIdentity();
}

}  // namespace retidos::host
