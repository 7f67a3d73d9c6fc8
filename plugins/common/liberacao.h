// A report run's body and its clean-up, as every report plug-in runs them: the clean-up runs
// however the body ends, each of its steps even when an earlier one raised, and only the first
// failure counts.
#pragma once

#include <exception>
#include <memory>

#include "retidos/plugin/report.h"

namespace retidos::plugins {

// The steps of a clean-up and the first failure among them.
class TLiberacao {
 public:
  // Runs the step; a failure is kept (the first one only) instead of raised.
  template <class Acao>
  void Passo(Acao&& acao) noexcept {
    try {
      acao();
    } catch (...) {
      if (!falha_) falha_ = std::current_exception();
    }
  }

  std::exception_ptr Falha() const { return falha_; }

 private:
  std::exception_ptr falha_;
};

// Runs the body, then the clean-up (which returns its first failure, or nothing). The body's
// exception passes on after the clean-up; a failure of the clean-up itself is raised only when the
// body ended well.
template <class Corpo, class Liberar>
void ExecutarELiberar(Corpo&& corpo, Liberar&& liberar) {
  try {
    corpo();
  } catch (...) {
    liberar();
    throw;
  }
  if (const std::exception_ptr falha = liberar()) std::rethrow_exception(falha);
}

// A run under the standard header: while the body runs, the header prints on each page's header
// section (secaoCabecalho); then, however the body ended, the clean-up frees the header, takes
// the plug-in's own steps (liberar(TLiberacao&), which must not raise) and removes the handler.
template <class Corpo, class Liberar>
void ExecutarComCabecalho(TzrwReport& rep, std::unique_ptr<TzCabecalhoRelatorio>& cabecalho,
                          int secaoCabecalho, Corpo&& corpo, Liberar&& liberar) {
  ExecutarELiberar(
      [&] {
        rep.SetOnPrintSection([&cabecalho, secaoCabecalho](TObject*, int secao) {
          if (secao == secaoCabecalho) cabecalho->ImpressaoCabecalho();
        });
        corpo();
      },
      [&]() noexcept {
        TLiberacao liberacao;
        liberacao.Passo([&] { cabecalho.reset(); });
        liberar(liberacao);
        liberacao.Passo([&] { rep.ClearOnPrintSection(); });
        return liberacao.Falha();
      });
}

}  // namespace retidos::plugins
