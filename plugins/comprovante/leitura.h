// What the statements read through the host's data services: the beneficiaries, a payer's entry
// postings with IRRF, CSLL, COFINS or PIS withheld and paid in the year (one statement composed
// once per run and re-executed for each company), the payer itself and the descriptions of the
// codes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugins/comprovante/retencao.h"
#include "retidos/plugin/dataset.h"

namespace retidos::comprovante {

// Which beneficiaries the run takes (pTipoBeneficiario).
enum class TTipoBeneficiario : uint8_t { kCnpj = 1, kCpf = 2, kAmbos = 3 };

struct TFiltroRetencoes {
  int32_t Ano = 0;
  std::string Pessoas;  // pCodigoPessoa: codes and ranges, empty for all
  TTipoBeneficiario Tipo = TTipoBeneficiario::kAmbos;
};

class TLeitorRetencoes {
 public:
  // comPagamento: the books have DATAPAGAMENTO (TemCamposReinf). Reads the beneficiaries of the
  // persons and kind asked for, once for the run.
  TLeitorRetencoes(TFiltroRetencoes filtro, bool comPagamento);

  // The company's statements: its postings paid in the year (DATAPAGAMENTO, else DATALCTOFIS)
  // to those beneficiaries, summed as they are read.
  std::vector<TComprovante> Comprovantes(int32_t empresa);

 private:
  TFiltroRetencoes filtro_;
  std::string sql_;  // composed once, run for each company
  TBeneficiarios beneficiarios_;
};

// The payer: its name, registration and the person responsible for its information
// (REINFCONTRIBUINTE.NOMECONTATO, empty when the company has no profile there).
struct TFontePagadora {
  std::string Nome;
  int32_t TipoInscr = 0;
  std::string Inscricao;
  std::string Responsavel;
};

// Whether the books carry the EFD-Reinf fields (LCTOFISENTRETIDO.DATAPAGAMENTO and, with it,
// REINFCONTRIBUINTE): a database of an older version has neither.
bool TemCamposReinf();

// Raises when the company is not in EMPRESA. Without comContato (older books) no responsible
// person is read.
TFontePagadora LerFontePagadora(int32_t empresa, bool comContato);

// Each code's description (IMPOSTO.DESCRIMPOSTO of its lowest variation), by the code's four
// digits; a code without a row or description is not there.
std::map<int32_t, std::string> LerDescricoes();

}  // namespace retidos::comprovante
