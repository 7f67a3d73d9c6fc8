// Statement values as typed PostgreSQL parameters in text form.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "retidos/plugin/data_services.h"

namespace retidos::host::postgres {

class PgParameters {
 public:
  explicit PgParameters(const TSQLValues& values);
  PgParameters(const PgParameters&) = delete;
  PgParameters& operator=(const PgParameters&) = delete;

  int Count() const { return static_cast<int>(types_.size()); }
  const Oid* Types() const { return types_.data(); }
  const char* const* Values() const { return pointers_.data(); }
  // One letter per value kind ("n" NULL, "i" int8, "f" float8, "t" text, "d" date, "s"
  // timestamp): statements prepared for other kinds are prepared again.
  const std::string& Kinds() const { return kinds_; }

 private:
  std::vector<Oid> types_;
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
  std::string kinds_;
};

}  // namespace retidos::host::postgres
