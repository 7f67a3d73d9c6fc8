/*
 * Turns an errno value into a short Portuguese cause, giving codes that mean the same to the user
 * one text.
 */
#include "host/rtl/file_error.h"

#include <cerrno>
#include <cstring>

namespace retidos::host {

std::string FileErrorCause(int error) {
  switch (error) {
    case ENOENT:
      return "a pasta não existe";
    case EACCES:
    case EPERM:
      return "permissão negada";
    case ENOSPC:
    case EDQUOT:
      return "disco cheio";
    case EFBIG:
      return "o arquivo passa do tamanho permitido";
    case EISDIR:
      return "o caminho é uma pasta";
    case EROFS:
      return "sistema de arquivos somente para leitura";
    case ENOTDIR:
      return "parte do caminho não é uma pasta";
    default:
      // Copied into the returned string at once, since strerror may reuse its buffer.
      return std::strerror(error);
  }
}

}  // namespace retidos::host
