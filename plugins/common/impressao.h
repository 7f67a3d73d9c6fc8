// What the report plug-ins' printing shares: an amount as the reports print it, a section's
// fields set in one call, the walk over the run's companies, the month of a date and a DARF
// code.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "retidos/plugin/report.h"
#include "retidos/plugin/rtl.h"

namespace retidos::plugins {

// "1.234,56".
inline std::string Valor(double valor) {
  return FormatFloat("#,##0.00", valor);
}

// Sets every field of a section, in one call, before it is printed.
inline void Definir(TzrwReport& rep,
                    std::initializer_list<std::pair<std::string_view, std::string>> campos) {
  for (const auto& [nome, texto] : campos) rep.RepParam(nome, texto);
}

// Calls imprimir(codigo) for each company of the run (the report's Q), showing the progress.
template <class Imprimir>
void PercorrerEmpresas(TzrwBaseDll& relatorio, Imprimir&& imprimir) {
  TzClientDataSet& empresas = *relatorio.Q;
  const int total = empresas.RecordCount();
  const int indice = empresas.FieldByName("CODIGOEMPRESA").GetIndex();
  int posicao = 0;
  for (empresas.First(); !empresas.Eof(); empresas.Next()) {
    relatorio.Rep->CSLShowProgress(++posicao, total);
    imprimir(empresas.Fields(indice).AsInteger());
  }
}

// A month of a year.
struct TMes {
  int32_t Ano = 0;
  int32_t Mes = 0;
  friend bool operator==(const TMes&, const TMes&) = default;
  friend auto operator<=>(const TMes&, const TMes&) = default;
};

inline TMes MesDe(TDateTime data) {
  int ano = 0;
  int mes = 0;
  int dia = 0;
  DecodeDate(data, ano, mes, dia);
  return {ano, mes};
}

// "MM/AAAA".
inline std::string TextoMes(const TMes& mes) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d/%04d", mes.Mes % 100, mes.Ano % 10000);
  return texto;
}

// A DARF revenue code, four digits at least: "0561".
inline std::string TextoReceita(int32_t codigo) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d", codigo);
  return texto;
}

// The text shown for the code of a tax amount whose code is NULL.
inline constexpr const char* kSemCodigo = "sem código";

}  // namespace retidos::plugins
