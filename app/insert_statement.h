// Insert statements for the generated databases (the demo and the benchmarks), written from
// column lists so that values bind by name whatever the order of the table's columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "insert into TABLE (A, B) values (:A, :B)".
std::string InsertStatement(const std::string& table, const std::vector<std::string>& columns);

// Appends the base, rate and amount columns of each tax stem, in the order given, then the code
// and variation columns of the taxes that carry a tax code (IRRF, CSLL, PIS, COFINS).
void AddTaxColumns(std::vector<std::string>& columns, const std::vector<std::string_view>& stems);
