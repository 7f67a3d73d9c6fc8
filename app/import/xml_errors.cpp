#include "app/import/xml_errors.h"

#include <iconv.h>

#include <algorithm>
#include <vector>

#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

std::string Text(const char* text) {
  return text != nullptr ? std::string(text) : std::string();
}

bool IsConversionError(int code) {
  return code == XML_I18N_CONV_FAILED || code == XML_IO_ENCODER;
}

// The line of the first bytes that do not convert from the encoding: libxml2 converts its input
// ahead of the parser, so the parser's line does not tell. 0 when the system does not know the
// encoding or every byte converts.
int LineOfFirstUnconvertible(std::string_view bytes, const char* encoding) {
  const iconv_t converter = iconv_open("UTF-8", encoding);
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  std::vector<char> converted(bytes.size() * 4 + 4);
  auto* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* out = converted.data();
  size_t outLeft = converted.size();
  const bool failed = iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
  iconv_close(converter);
  if (!failed) return 0;
  return 1 + static_cast<int>(std::count(converted.data(), out, '\n'));
}

// What an error of libxml2's code says, in our words; name and other are the element or entity
// it names and, for a mismatch, the closing tag.
std::string WhatIsWrong(int code, const std::string& name, const std::string& other) {
  switch (code) {
    case XML_ERR_DOCUMENT_EMPTY:
      return "documento vazio";
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
      return "há conteúdo depois do fim do documento";
    case XML_ERR_TAG_NOT_FINISHED:
      return "o elemento " + host::Echoed(name) + " não foi fechado (o arquivo termina antes)";
    case XML_ERR_TAG_NAME_MISMATCH:
      return "o elemento " + host::Echoed(name) + " é fechado por </" + host::Echoed(other) + ">";
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_ENCODING:
    case XML_I18N_CONV_FAILED:
    case XML_IO_ENCODER:
      return "há bytes que não são da codificação declarada do arquivo (ou caracteres que o XML "
             "não admite)";
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_ENCODING_NAME:
      return "a codificação declarada não é conhecida";
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
      return "referência a uma entidade que não existe (& sem escape?)";
    case XML_ERR_ATTRIBUTE_REDEFINED:
      return "atributo repetido num elemento";
    case XML_ERR_LT_IN_ATTRIBUTE:
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED:
      return "atributo mal escrito (valor sem aspas ou não fechado)";
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
      return "prefixo de namespace não declarado";
    case XML_ERR_INTERNAL_ERROR:
    case XML_ERR_NAME_TOO_LONG:
    case XML_ERR_NO_MEMORY:
      return "o documento passa dos limites do leitor de XML (elementos aninhados demais, ou um "
             "nome ou texto longo demais)";
    default:
      return "sintaxe inválida (erro " + std::to_string(code) + " do libxml2)";
  }
}

}  // namespace

XmlErrors::XmlErrors(const xmlParserCtxt* context, std::string_view bytes)
    : context_(context),
      bytes_(bytes),
      savedStructured_(xmlStructuredError),
      savedStructuredContext_(xmlStructuredErrorContext),
      savedGeneric_(xmlGenericError),
      savedGenericContext_(xmlGenericErrorContext) {
  xmlSetStructuredErrorFunc(this, OnError);
  xmlSetGenericErrorFunc(this, Discard);
}

XmlErrors::~XmlErrors() {
  xmlSetStructuredErrorFunc(savedStructuredContext_, savedStructured_);
  xmlSetGenericErrorFunc(savedGenericContext_, savedGeneric_);
}

void XmlErrors::OnError(void* self, xmlErrorPtr error) {
  auto* errors = static_cast<XmlErrors*>(self);
  if (error == nullptr || error->level < XML_ERR_ERROR) return;
  if (errors->caught_ && IsConversionError(errors->caught_->Code)) return;
  errors->caught_ = Caught{.Code = error->code,
                           .Line = error->line,
                           .Name = Text(error->str1),
                           .Other = Text(error->str2),
                           .Encoding = errors->CurrentEncoding()};
}

void XmlErrors::Discard(void*, const char*, ...) {}

std::string XmlErrors::CurrentEncoding() const {
  const xmlParserInput* input = context_ != nullptr ? context_->input : nullptr;
  if (input != nullptr && input->encoding != nullptr) {
    return reinterpret_cast<const char*>(input->encoding);
  }
  if (context_ != nullptr && context_->encoding != nullptr) {
    return reinterpret_cast<const char*>(context_->encoding);
  }
  return {};
}

// Where the error is: the parser's line; for the encoding's errors, which come without one, the
// line of the bytes that do not convert from the encoding the parser was reading.
int XmlErrors::LineOf(const Caught& error) const {
  if (!IsConversionError(error.Code)) return error.Line;
  return error.Encoding.empty() ? 0 : LineOfFirstUnconvertible(bytes_, error.Encoding.c_str());
}

std::optional<XmlProblem> XmlErrors::Problem() const {
  if (!caught_) return std::nullopt;
  if (IsConversionError(caught_->Code) && !caught_->Encoding.empty()) {
    return XmlProblem{LineOf(*caught_),
                      "há bytes que não são da codificação declarada do arquivo (" +
                          host::Echoed(caught_->Encoding) + ")"};
  }
  return XmlProblem{LineOf(*caught_), WhatIsWrong(caught_->Code, caught_->Name, caught_->Other)};
}

}  // namespace retidos::app
