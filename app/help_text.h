// The parser's texts in Portuguese: the help layout and the messages of a command line that does
// not parse.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace retidos::app {

// Puts the Portuguese help layout, help flag and option group on the parser and its subcommands.
// Call after every subcommand and option is added.
void UsePortugueseHelp(CLI::App& app);

// The Portuguese message for a command line that did not parse.
std::string ParseErrorMessage(const CLI::ParseError& error);

}  // namespace retidos::app
