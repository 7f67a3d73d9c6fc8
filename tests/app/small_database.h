// A small database for the command's tests: made with `retidos init-db`, then filled with one
// company of two establishments, three persons, three entries and two exits in July 2026.
#pragma once

#include <string>

#include "command_runner.h"

// Creates the file in the folder (or the tables on the server a URI names) and returns its name.
std::string MakeSmallDatabase(const TempFolder& folder, const std::string& name = "small.db");
