/*
 * Replaces the parser library's English texts with Portuguese ones, in the help and in the errors.
 * UsePortugueseHelp builds one formatter and Translate hands it down the tree of subcommands;
 * ParseErrorMessage picks a sentence by the error's class and cuts the argument's name out of the
 * library's own message, so it depends on how that message is worded.
 */
#include "app/help_text.h"

#include <memory>

namespace retidos::app {

namespace {

std::shared_ptr<CLI::Formatter> PortugueseFormatter() {
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPÇÕES");
  formatter->label("SUBCOMMAND", "COMANDO");
  formatter->label("SUBCOMMANDS", "COMANDOS");
  formatter->label("REQUIRED", "OBRIGATÓRIA");
  formatter->label("Positionals", "Argumentos");
  formatter->label("TEXT", "TEXTO");
  formatter->label("Excludes", "Exclui");
  formatter->column_width(34);
  return formatter;
}

void Translate(CLI::App& app, const std::shared_ptr<CLI::Formatter>& formatter) {
  app.formatter(formatter);
  app.set_help_flag("-h,--help", "Mostra esta ajuda e sai");
  // Runs after set_help_flag so that the new help flag joins the group too.
  for (CLI::Option* option : app.get_options()) option->group("Opções");
  // The empty filter gives every subcommand; without an argument the call would give those found
  // on the command line, none before parsing.
  for (CLI::App* subcommand : app.get_subcommands({})) {
    subcommand->group("Comandos");
    Translate(*subcommand, formatter);
  }
}

// What follows the last ": " of the parser's own message: the argument it is about.
std::string Subject(const CLI::ParseError& error) {
  const std::string message = error.what();
  const auto colon = message.rfind(": ");
  // "The following argument was not expected: --foo" gives "--foo"; a message without ": " is
  // returned whole.
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// The option named at the start of the parser's own message ("--db: 1 required TEXT missing").
std::string OptionNamed(const CLI::ParseError& error) {
  const std::string message = error.what();
  return message.substr(0, message.find(':'));
}

}  // namespace

void UsePortugueseHelp(CLI::App& app) {
  Translate(app, PortugueseFormatter());
}

std::string ParseErrorMessage(const CLI::ParseError& error) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    return "Argumento não reconhecido: " + Subject(error) + ". Veja retidos --help.";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    return "Valor ausente ou a mais na opção " + OptionNamed(error) + ". Veja retidos --help.";
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr ||
      dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    return "Valor inválido na opção " + OptionNamed(error) + ". Veja retidos --help.";
  }
  return "Linha de comando inválida. Veja retidos --help.";
}

}  // namespace retidos::app
