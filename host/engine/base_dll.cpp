// The plug-in base class with the host's default behaviour, and the class descriptor's base.
#include <atomic>

#include "host/engine/registry.h"
#include "host/rtl/fault_injection.h"
#include "retidos/plugin/report.h"

namespace fault = retidos::host::fault;

namespace retidos::host {
namespace {

// Counts the objects whose constructor finished and whose destructor has not yet run. It is
// atomic, so reads and updates from different threads do not race.
std::atomic<long> g_livePluginObjects{0};

}  // namespace

long LivePluginObjectCount() {
  return g_livePluginObjects.load();
}

}  // namespace retidos::host

using retidos::host::g_livePluginObjects;

// The count goes up as the last step: if the checkpoint, the null check or Companies() throws, no
// destructor runs for this object, so nothing must have been counted yet. If a derived constructor
// throws later, this base is already complete, and its destructor takes the count back down.
TzrwBaseDll::TzrwBaseDll(TzrwReport* _ARep) : Rep(_ARep), Q(nullptr) {
  fault::Checkpoint("TzrwBaseDll.Create");
  if (_ARep == nullptr) throw Exception("Objeto de relatório sem relatório do host.");
  Q = _ARep->Companies();
  ++g_livePluginObjects;
}

TzrwBaseDll::~TzrwBaseDll() {
  --g_livePluginObjects;
}

std::string TzrwBaseDll::Versao() {
  fault::Checkpoint("TzrwBaseDll.Versao");
  return std::string();
}

// The default adds no behaviour of its own: like the empty bodies below, it passes a checkpoint
// under its own name and ignores its arguments, if it has them.
void TzrwBaseDll::CriarListaSectionsParaZebrar() {
  fault::Checkpoint("TzrwBaseDll.CriarListaSectionsParaZebrar");
}

void TzrwBaseDll::CriarListaSectionsTrocaCor() {
  fault::Checkpoint("TzrwBaseDll.CriarListaSectionsTrocaCor");
}

void TzrwBaseDll::RepInterno(TObject*) {
  fault::Checkpoint("TzrwBaseDll.RepInterno");
}

void TzrwBaseDll::ImprimirInterno() {
  fault::Checkpoint("TzrwBaseDll.ImprimirInterno");
}

void TzrwBaseDll::DoParamChange(TObject*, TzpqParamItem&) {
  fault::Checkpoint("TzrwBaseDll.DoParamChange");
}

void TzrwBaseDll::DoParamEnter(TObject*, TzpqParamItem&) {
  fault::Checkpoint("TzrwBaseDll.DoParamEnter");
}

void TzrwBaseDll::DoParamExit(TObject*, TzpqParamItem&) {
  fault::Checkpoint("TzrwBaseDll.DoParamExit");
}

void TzrwBaseDll::DoZebradoBeforeSection(TObject*, int) {
  fault::Checkpoint("TzrwBaseDll.DoZebradoBeforeSection");
}

// The screen's controls exist from the layout on; there is nothing left to build here.
void TzrwBaseDll::DepoisConfigurar(TWinControl*) {
  fault::Checkpoint("TzrwBaseDll.DepoisConfigurar");
}

void TzrwBaseDll::AntesConfigurar(TWinControl*) {
  fault::Checkpoint("TzrwBaseDll.AntesConfigurar");
}

// Defaulted here, out of line, so the destructor is defined in this one translation unit.
TzrwBaseDllClass::~TzrwBaseDllClass() = default;
