// The host's report framework as the plug-in sees it: the report engine TzrwReport (also the
// parameter query with its screen), its labels, the parameter controls, the standard header,
// the plug-in base class TzrwBaseDll and the class descriptor behind ClassDll.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "retidos/plugin/dataset.h"
#include "retidos/plugin/export.h"
#include "retidos/plugin/rtl.h"

class TzrwReport;

namespace retidos::host {
class LayoutFile;  // the command's view: a layout file already read
}  // namespace retidos::host

// A parent window control of the parameter screen.
class HOST_API TWinControl : public TObject {};

// A label of the layout. The report records which attributes the plug-in wrote (for the trace).
class HOST_API TzrwLabel {
 public:
  TzrwLabel(const TzrwLabel&) = delete;
  TzrwLabel& operator=(const TzrwLabel&) = delete;

  const std::string& Name() const;
  bool Visible() const;
  int Left() const;
  bool Flag() const;
  const std::string& Caption() const;
  void SetVisible(bool value);
  void SetLeft(int value);
  void SetFlag(bool value);

  struct HOST_LOCAL Impl;
  explicit TzrwLabel(Impl* impl) : impl_(impl) {}

 private:
  Impl* impl_;  // owned by the report
};

// The data field behind a parameter control. Validators run after every edit of the value and
// may raise to refuse it (the screen then restores the old value).
class HOST_API TzParamField {
 public:
  TzParamField(const TzParamField&) = delete;
  TzParamField& operator=(const TzParamField&) = delete;

  const std::string& FieldName() const;
  const std::string& AsString() const;
  void AddValidator(std::function<void()> validator);

  struct HOST_LOCAL Impl;
  explicit TzParamField(Impl* impl) : impl_(impl) {}

 private:
  Impl* impl_;  // owned by the report
};

// One parameter of the screen.
class HOST_API TzpqParamItem : public TObject {
 public:
  const std::string& Name() const;

  struct HOST_LOCAL Impl;
  explicit TzpqParamItem(Impl* impl) : impl_(impl) {}

 private:
  Impl* impl_;  // owned by the report
};

// The edit control of one parameter.
class HOST_API TzFraControle : public TObject {
 public:
  std::string AsString() const;
  // Writes the value as the program does (not a user edit: no change event, no validation).
  void SetAsString(const std::string& value);
  TzParamField& FieldValido();

  struct HOST_LOCAL Impl;
  explicit TzFraControle(Impl* impl) : impl_(impl) {}

 private:
  Impl* impl_;  // owned by the report
};

// The parameters of the screen, in screen order.
class HOST_API TzpqPowerParam {
 public:
  int Count() const;
  TzpqParamItem& Items(int index);
  TzpqParamItem* Find(std::string_view name);

  struct HOST_LOCAL Impl;
  explicit TzpqPowerParam(Impl* impl) : impl_(impl) {}

 private:
  Impl* impl_;  // owned by the report
};

// The parameter query: the screen and its controls.
class HOST_API TzpqPowerQuery : public TObject {
 public:
  TzpqPowerParam& Params();
  // The control of a parameter; raises when the screen has no such parameter.
  TzFraControle& EdFindFieldControl(std::string_view name);
  void EdEnabledField(std::string_view name, bool enabled);
  void EdRequiredField(std::string_view name, bool required);

 protected:
  TzpqPowerQuery() = default;
};

// Handler of OnPrintSection: called with the sender and the number of each section the engine
// prints; section 1 is the page header.
using TPrintSectionEvent = std::function<void(TObject* Sender, int section)>;

// The report engine: a layout of numbered sections, named report fields and labels, the
// parameter screen, the companies of the run (Q) and the pages printed so far.
//
// Report objects live where a sign-extended 32-bit value reaches them, and the host keeps a
// registry of the live ones (FindLive).
class HOST_API TzrwReport : public TzpqPowerQuery {
 public:
  // Loads the layout file; raises naming the file and the problem when it cannot.
  explicit TzrwReport(const std::string& layoutPath);
  // The same from a layout file the command has already read (an installed report's), without
  // reading it again.
  explicit TzrwReport(const retidos::host::LayoutFile& layout);
  ~TzrwReport() override;
  TzrwReport(const TzrwReport&) = delete;
  TzrwReport& operator=(const TzrwReport&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;

  // The live report at that address, or nullptr; never dereferences an unknown address.
  static TzrwReport* FindLive(std::intptr_t address);
  // The report's address packed into 32 bits.
  int32_t PackedAddress() const;

  // The parameter's current value as text; empty when the user left it empty.
  std::string RepParam(std::string_view name);
  // Sets a report field: it shows the text in every section printed later, until set again.
  std::string RepParam(std::string_view field, std::string_view value);

  TzrwLabel& LabelByName(std::string_view name);
  void SetCodeObjCaption(std::string_view name, const std::string& caption);

  void RepPrintSection(int section);
  // Whether section n's height still fits on the current page.
  bool CodeCanPrintSection(int section);
  // The current page ends; the next section printed starts a new page.
  void SetCSLIsPageEnd(bool value);
  // The current page is closed.
  void RepEndOfPage(bool value);
  void CSLShowProgress(int position, int count);

  void SetOnPrintSection(TPrintSectionEvent handler);
  void ClearOnPrintSection();
  bool HasOnPrintSection() const;

  // The companies of the run (column CODIGOEMPRESA), owned by the report.
  TzClientDataSet* Companies();

  struct HOST_LOCAL Impl;

 private:
  friend struct ImplAccess;
  std::unique_ptr<Impl> impl_;
};

// The standard page header: company, title, period, break, movement type, column headings,
// establishment selection, page n of m and time of issue.
class HOST_API TzCabecalhoRelatorio {
 public:
  TzCabecalhoRelatorio(TzrwReport* rep, bool a, bool b, bool impIndividual, bool c, bool d,
                       const std::vector<int>& sizes, int n, int e, int f,
                       const std::string& estabSelection, const std::string& g, bool h);
  ~TzCabecalhoRelatorio();
  TzCabecalhoRelatorio(const TzCabecalhoRelatorio&) = delete;
  TzCabecalhoRelatorio& operator=(const TzCabecalhoRelatorio&) = delete;

  // Takes up the company (its name and registration from EMPRESA) and ends the page; with
  // individual printing (impIndividual) the company's pages are numbered on their own.
  void Executar(int32_t company);
  // Ends the page; the pages that follow are numbered on their own, as a company's are with
  // individual printing: a report that prints one document per person of a company.
  void IniciarNumeracao();
  // Prints the standard header at the current position of the page. Its movement type (RTipo)
  // is the one of the page's first section with content.
  void ImpressaoCabecalho();

  struct HOST_LOCAL Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The plug-in base class. Its virtual operations are declared in the order of the host's slots;
// the virtual constructor is the class descriptor's Create.
class HOST_API TzrwBaseDll : public TObject {
 public:
  // Rep = _ARep; Q = the report's companies.
  explicit TzrwBaseDll(TzrwReport* _ARep);
  ~TzrwBaseDll() override;
  TzrwBaseDll(const TzrwBaseDll&) = delete;
  TzrwBaseDll& operator=(const TzrwBaseDll&) = delete;

  virtual std::string Versao();
  virtual void CriarListaSectionsParaZebrar();
  virtual void CriarListaSectionsTrocaCor();
  virtual void RepInterno(TObject* dataModule);
  virtual void ImprimirInterno();
  virtual void DoParamChange(TObject* Sender, TzpqParamItem& _AParam);
  virtual void DoParamEnter(TObject* Sender, TzpqParamItem& _AParam);
  virtual void DoParamExit(TObject* Sender, TzpqParamItem& _AParam);
  virtual void DoZebradoBeforeSection(TObject* Sender, int section);
  virtual void DepoisConfigurar(TWinControl* _AParent);
  virtual void AntesConfigurar(TWinControl* _AParent);

  TzrwReport* Rep;
  TzClientDataSet* Q;
};

// The version of the interface these headers describe. It changes whenever a plug-in built with
// an older copy of them could no longer work with the host.
inline constexpr int32_t kHostInterfaceVersion = 3;

// The names of its layout a report uses: the sections it prints, the report fields it sets, the
// labels it moves, retitles or hides and the parameters it reads. The host checks each against
// the layout before it builds the report object, so that a name the layout lacks is a layout
// error naming the file, not a failure halfway through a run.
struct TNomesDoLayout {
  std::vector<int> Secoes;
  std::vector<std::string_view> Campos;
  std::vector<std::string_view> Etiquetas;
  std::vector<std::string_view> Parametros;
};

// A class reference of TzrwBaseDll or a derived class: its virtual constructor.
class HOST_API TzrwBaseDllClass {
 public:
  virtual ~TzrwBaseDllClass();
  // The interface version the plug-in was built with: the default argument is taken where the
  // plug-in's class is built, from the plug-in's own copy of these headers.
  explicit TzrwBaseDllClass(int32_t interfaceVersion = kHostInterfaceVersion)
      : interfaceVersion_(interfaceVersion) {}
  TzrwBaseDllClass(const TzrwBaseDllClass&) = delete;
  TzrwBaseDllClass& operator=(const TzrwBaseDllClass&) = delete;
  int32_t InterfaceVersion() const { return interfaceVersion_; }
  virtual const char* ClassName() const = 0;
  // Builds a report object on the host report. When construction fails, what was built is
  // released before the exception reaches the caller.
  virtual std::unique_ptr<TzrwBaseDll> Create(TzrwReport* _ARep) const = 0;
  // The names of the layout the report uses; none unless the class lists them.
  virtual TNomesDoLayout NomesDoLayout() const { return {}; }

 private:
  int32_t interfaceVersion_;
};
