// The in-memory order of a movement dataset for the chosen person totalling, break, model and
// sort option: column names joined by ";", or empty when no order is set.
#pragma once

#include <cstdint>
#include <string_view>

namespace retidos::impostos_retidos {

std::string_view ListaIndicesMovimento(bool totalizarPessoa, int32_t quebra, int32_t modelo,
                                       int32_t ordem);

}  // namespace retidos::impostos_retidos
