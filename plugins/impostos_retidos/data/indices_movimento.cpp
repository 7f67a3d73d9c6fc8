/*
 * Picks one of a few constant column lists: the break and person totalling choose the family, the
 * sort option the list within it. The views point at string literals, so they stay valid after the
 * return.
 */
#include "plugins/impostos_retidos/data/indices_movimento.h"

namespace retidos::impostos_retidos {

namespace {

// One list per sort option: 1 the posting key, 2 date and document, 3 document.
struct TListasPorOrdem {
  std::string_view Ordem1;
  std::string_view Ordem2;
  std::string_view Ordem3;
};

// The person comes before the posting columns, which keeps each person's rows in an establishment
// adjacent for totalling.
constexpr TListasPorOrdem kComPessoa{"CODIGOESTAB;CODIGOPESSOA;CHAVELCTOFIS",
                                     "CODIGOESTAB;CODIGOPESSOA;DATALCTO;ESPECIENF;SERIENF;NUMERONF",
                                     "CODIGOESTAB;CODIGOPESSOA;ESPECIENF;SERIENF;NUMERONF"};
// Here the person comes last and only decides between rows equal in the document columns.
constexpr TListasPorOrdem kPorImposto{
    "CODIGOESTAB;CHAVELCTOFIS;CODIGOPESSOA",
    "CODIGOESTAB;DATALCTO;ESPECIENF;SERIENF;NUMERONF;CODIGOPESSOA",
    "CODIGOESTAB;ESPECIENF;SERIENF;NUMERONF;CODIGOPESSOA"};
constexpr TListasPorOrdem kPorDocumento{"CODIGOESTAB;CHAVELCTOFIS",
                                        "CODIGOESTAB;DATALCTO;ESPECIENF;SERIENF;NUMERONF",
                                        "CODIGOESTAB;ESPECIENF;SERIENF;NUMERONF"};

// An option outside 1 to 3 gives an empty list, and AbrirMovimento then sets no order.
std::string_view PorOrdem(const TListasPorOrdem& listas, int32_t ordem) {
  switch (ordem) {
    case 1:
      return listas.Ordem1;
    case 2:
      return listas.Ordem2;
    case 3:
      return listas.Ordem3;
    default:
      return {};
  }
}

}  // namespace

std::string_view ListaIndicesMovimento(bool totalizarPessoa, int32_t quebra, int32_t modelo,
                                       int32_t ordem) {
  // The totals of model 2 only need the rows of each person together.
  if (quebra == 1 && modelo == 2) return "CODIGOESTAB;CODIGOPESSOA";
  if (totalizarPessoa) return PorOrdem(kComPessoa, ordem);
  return PorOrdem(quebra == 1 ? kPorImposto : kPorDocumento, ordem);
}

}  // namespace retidos::impostos_retidos
