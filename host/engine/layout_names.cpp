/*
 * Checks that the layout behind a report declares the section numbers, fields, labels and
 * parameters that the caller lists. The four lists are gone through in that order and the first
 * entry not found raises an Exception, so one call tells of one problem at most. The report and
 * its layout are only read.
 */
#include "retidos/command/layout_names.h"

#include <string>
#include <string_view>

#include "host/engine/layout.h"
#include "host/engine/report_impl.h"
#include "host/rtl/impl_access.h"

namespace retidos::host {

namespace {

[[noreturn]] void Undeclared(const Layout& layout, std::string_view where,
                             const std::string& name) {
  throw Exception("Layout inválido: " + layout.Path + " (" + std::string(where) + ": " + name +
                  ": o relatório usa este nome e o layout não o declara).");
}

std::string Quoted(std::string_view name) {
  std::string quoted(1, '"');
  quoted.append(name).push_back('"');
  return quoted;
}

}  // namespace

void CheckLayoutNames(TzrwReport& report, const TNomesDoLayout& names) {
  const Layout& layout = Internals(report).Definition();
  for (const int section : names.Secoes) {
    if (layout.Section(section) == nullptr) {
      Undeclared(layout, "sections", std::to_string(section));
    }
  }
  // A position of 0 is a valid answer, so only a negative one means undeclared.
  for (const std::string_view field : names.Campos) {
    if (layout.FieldIndex(field) < 0) {
      Undeclared(layout, "fields", Quoted(field));
    }
  }
  for (const std::string_view label : names.Etiquetas) {
    if (layout.LabelIndex(label) < 0) {
      Undeclared(layout, "labels", Quoted(label));
    }
  }
  for (const std::string_view parameter : names.Parametros) {
    if (!layout.DeclaresParameter(parameter)) {
      Undeclared(layout, "parameters", Quoted(parameter));
    }
  }
}

}  // namespace retidos::host
