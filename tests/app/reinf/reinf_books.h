// A month of books for retidos reinf: one company (CNPJ root 11222333) of two establishments,
// with INSS on services (one in a construction work), IRRF and the contributions on payments to
// companies (together under 5952, and apart; two beneficiaries of one establishment) and to a
// person, and INSS withheld by a customer, all in July 2026, and the taxpayer's profile.
#pragma once

#include <string>

namespace retidos::app::reinf {

// Writes the books into the (empty) database that path opens.
void WriteReinfBooks(const std::string& path);

}  // namespace retidos::app::reinf
