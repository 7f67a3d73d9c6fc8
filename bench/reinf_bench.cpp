// retidos reinf's cost per event: an R-4020 of ten payments built, signed with a 2048-bit RSA
// key (libxmlsec1) and checked against its schema, and the same unsigned (checked with the
// signature's template). The certificate is made with openssl in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/reinf/a1_certificate.h"
#include "app/reinf/event_ids.h"
#include "app/reinf/event_signature.h"
#include "app/reinf/event_xml.h"
#include "app/reinf/schema_folder.h"

namespace retidos::app::reinf {

namespace {

// The first eight digits of the declarant's number used in TenPayments, shared by the event and
// its id generator.
constexpr const char* kRoot = "11222333";

// Takes a fresh id on each call, so no two events of a run are built with the same call to Next.
// The payments fall on 2026-07-01 to 2026-07-10, each with 15000 and 46500 withheld, 1.5% and
// 4.65% of 1000000.
PaymentEvent TenPayments(EventIds& ids) {
  PaymentEvent event{
      {ids.Next(), "2026-07", kRoot, 2, std::nullopt}, "11222333000181", "12345678000195", {}};
  for (int day = 1; day <= 10; ++day) {
    event.Payments.push_back({17001,
                              "2026-07-" + std::string(day < 10 ? "0" : "") + std::to_string(day),
                              1000000, 1000000, 15000, 1000000, 46500});
  }
  return event;
}

// Made once per process, on the first call. BM_SignAndCheck calls it before its loop, so
// generating the key is not timed.
const A1Certificate& Certificate() {
  static const A1Certificate kCertificate = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "reinf-bench";
    std::filesystem::create_directories(folder);
    const std::string key = (folder / "a1.key").string();
    const std::string pem = (folder / "a1.pem").string();
    const std::string pfx = (folder / "a1.pfx").string();
    // The key is left unencrypted so that the pkcs12 step can read it without a prompt. The export
    // password must match the one passed to A1Certificate below.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + pem +
        " -days 2 -subj /CN=BENCH:11222333000181 >/dev/null 2>&1 && openssl pkcs12 -export "
        "-inkey " +
        key + " -in " + pem + " -out " + pfx + " -passout pass:bench";
    if (std::system(make.c_str()) != 0) std::abort();
    return A1Certificate(pfx, "bench");
  }();
  return kCertificate;
}

// The signer, schemas and id generator are set up outside the timed loop. Signing comes before the
// check because the schema expects the signature in the document.
void BM_SignAndCheck(benchmark::State& state) {
  const EventSigner signer(Certificate());
  const SchemaFolder schemas(RETIDOS_BINARY_DIR "/reinf/xsd");
  EventIds ids(kRoot, std::time(nullptr));
  for (auto _ : state) {
    XmlDocument doc = PaymentEventXml(EventKind::R4020, TenPayments(ids));
    signer.Sign(doc.get());
    benchmark::DoNotOptimize(schemas.Check(EventKind::R4020, doc.get()));
    benchmark::DoNotOptimize(DocumentBytes(doc.get()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignAndCheck)->Unit(benchmark::kMicrosecond);

// Does not serialise the document, so its difference from BM_SignAndCheck covers DocumentBytes as
// well as the signing.
void BM_CheckUnsigned(benchmark::State& state) {
  const SchemaFolder schemas(RETIDOS_BINARY_DIR "/reinf/xsd");
  EventIds ids(kRoot, std::time(nullptr));
  for (auto _ : state) {
    XmlDocument doc = PaymentEventXml(EventKind::R4020, TenPayments(ids));
    AddSignatureTemplate(doc.get());
    benchmark::DoNotOptimize(schemas.Check(EventKind::R4020, doc.get()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckUnsigned)->Unit(benchmark::kMicrosecond);

// Each iteration builds and destroys the folder object, so both are timed.
void BM_LoadSchemaFolder(benchmark::State& state) {
  for (auto _ : state) {
    const SchemaFolder schemas(RETIDOS_BINARY_DIR "/reinf/xsd");
    benchmark::DoNotOptimize(&schemas);
  }
}
BENCHMARK(BM_LoadSchemaFolder)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace retidos::app::reinf

BENCHMARK_MAIN();
