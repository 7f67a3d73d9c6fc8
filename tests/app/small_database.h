// A small database for the command's tests: made with `retidos init-db`, then filled with one
// company of two establishments, three persons, three entries (with their natureza de rendimento)
// and two exits in July 2026.
#pragma once

#include <memory>
#include <string>

#include "command_runner.h"
#include "tests/plugin/fixture_db.h"

namespace retidos::app {

// Creates the file in the folder (or the tables on the server a URI names) and returns its name.
std::string MakeSmallDatabase(const TempFolder& folder, const std::string& name = "small.db");

// The database of one test on either destination, empty: a file in the folder, or a schema of
// its own on the test server, dropped with the object. Tests on the server skip before making
// one when no server is given.
class TestDatabase {
 public:
  TestDatabase(const TempFolder& folder, fixture::Destino destino, const std::string& name);

  // What the command takes in the folder (the file's name, or the URI) and what a connection
  // opens (the file's path, or the URI).
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

 private:
  std::unique_ptr<fixture::EsquemaNoServidor> schema_;
  std::string name_;
  std::string path_;
};

}  // namespace retidos::app
