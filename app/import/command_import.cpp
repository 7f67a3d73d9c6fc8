/*
 * Imports service notes and their events from XML files into the books, as one transaction for the
 * whole run. Execute first checks the options, loads the mapping rules and lists the files, then
 * opens the database and waits for its turn to write. ImportFile turns each file into documents
 * and passes them one by one to a NoteImporter, which keeps the counts that the summary and the
 * exit status are taken from. A refused file or note is counted and the run goes on; another error
 * rolls everything back.
 */
#include "app/import/command_import.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/company_selection.h"
#include "app/database.h"
#include "app/exit_status.h"
#include "app/import/note_files.h"
#include "app/import/note_importer.h"
#include "app/program_paths.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/command/schema.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

// The text of a mapping file; kind says which ("códigos", "naturezas").
std::string FileText(const std::string& path, const std::string& kind) {
  if (!std::filesystem::is_regular_file(path)) {
    throw host::UsageError("Arquivo de " + kind + " não encontrado: " + host::Echoed(path) + ".");
  }
  // A read failure becomes a UsageError because a plain Exception is classed as bad input data,
  // with status 1; a wrong mapping file is the user's to correct, with status 2.
  try {
    return ReadNoteFile(path);
  } catch (const Exception& error) {
    throw host::UsageError("Arquivo de " + kind + ' ' + host::Echoed(path) + ": " +
                           error.Message() + ".");
  }
}

// The shipped DARF codes extended by the given file; the given naturezas in place of the
// shipped ones.
ImportRules LoadRules(const std::string& codes, const std::string& natures) {
  ImportRules rules;
  const std::string shipped = DarfCodesPath();
  rules.Codes.Load(FileText(shipped, "códigos"), shipped);
  // Codes is loaded twice into the same table, the shipped file first, while Natures is loaded
  // once from whichever file was chosen.
  if (!codes.empty()) rules.Codes.Load(FileText(codes, "códigos"), codes);
  const std::string naturesFile = natures.empty() ? ReinfNaturesPath() : natures;
  rules.Natures.Load(FileText(naturesFile, "naturezas"), naturesFile);
  return rules;
}

// Another import (or any program writing the books) is waited for up to two minutes, or the
// milliseconds of RETIDOS_IMPORT_WAIT_MS.
WriterWait ImportWait(const TzSQLConnection& connection) {
  constexpr std::chrono::milliseconds kImportWait{120000};
  const char* setting = std::getenv("RETIDOS_IMPORT_WAIT_MS");
  int32_t milliseconds = 0;
  // An unset, non-numeric or negative setting leaves the two minutes; 1500 gives one and a half
  // seconds, and 0 is accepted as it stands.
  const std::chrono::milliseconds limit =
      setting != nullptr && TryStrToInt(setting, milliseconds) && milliseconds >= 0
          ? std::chrono::milliseconds(milliseconds)
          : kImportWait;
  const std::string database = connection.PublicText();
  // The lambda holds its own copy of the text, since it is called after this function has
  // returned. It writes to the error stream, which keeps the notice out of the listing and summary
  // on standard output.
  return WriterWait{limit, [database] {
                      std::cerr << host::ForTerminal(
                                       "Aguardando outro programa que grava no banco "
                                       "de dados " +
                                       host::Echoed(database) + " (outra importação?) terminar...")
                                << std::endl;
                    }};
}

void PrintSummary(size_t notes, const ImportCounts& counts, bool simulated) {
  std::cout << "Notas lidas: " << notes << '\n'
            << "Entradas gravadas: " << counts.Entries << '\n'
            << "Saídas gravadas: " << counts.Exits << '\n'
            << "Substituídas: " << counts.Replaced << '\n'
            << "Canceladas: " << counts.Cancelled << '\n'
            << "Cancelamentos de notas fora dos livros (registrados): " << counts.CancelledAhead
            << '\n'
            << "Ignoradas (nenhuma empresa do banco é parte): " << counts.NoCompany << '\n'
            << "Ignoradas (sem retenção): " << counts.NoWithholding << '\n'
            << "Ignoradas (outros motivos): " << counts.OtherSkipped << '\n'
            << "Recusadas: " << counts.Refused << '\n';
  if (simulated) std::cout << "Simulação: nada foi gravado.\n";
}

// The parser keeps references to the fields below and fills them while parsing, so the object must
// stay alive and at the same address until Execute has run.
class ImportCommand : public Command {
 public:
  explicit ImportCommand(CLI::App& app) {
    Subcommand = app.add_subcommand(
        "importar", "Importa NFS-e (XML nacional ou ABRASF) e os seus eventos para os lançamentos");
    AddDatabaseOption(database_);
    Subcommand->add_option("--empresas", companies_, "Empresas que recebem lançamentos (1,3-5)")
        ->type_name("TEXTO");
    Subcommand->add_option("--codigos", codes_, "Arquivo de códigos DARF por serviço")
        ->type_name("ARQUIVO");
    Subcommand
        ->add_option("--naturezas", natures_,
                     "Arquivo de naturezas de rendimento por serviço, no lugar do instalado")
        ->type_name("ARQUIVO");
    Subcommand->add_flag("--simular", simulate_, "Mostra o que seria feito e não grava nada");
    Subcommand->add_flag("--listar", listing_, "Lista cada lançamento gravado ou removido");
    Subcommand->add_option("arquivos", paths_, "Arquivos XML ou pastas (lidas com subpastas)")
        ->type_name("ARQUIVO_OU_PASTA");
  }

  int Execute() override {
    RequireOption(database_, "--db");
    if (paths_.empty()) throw host::UsageError("Informe os arquivos ou pastas das notas.");
    // What needs no database comes first: a bad company list, mapping file or path ends the run
    // before the database is opened or other writers are held up.
    const CompanySelection selection(companies_);
    const ImportRules rules = LoadRules(codes_, natures_);
    const std::vector<std::string> files = NoteFiles(paths_);
    const auto connection = OpenExistingDatabase(database_);
    if (!host::HasImportedNotesTable(*connection)) {
      throw Exception("O banco de dados " + host::Echoed(connection->PublicText()) +
                      " não tem a tabela das notas importadas (atualize-o com retidos init-db "
                      "--atualizar).");
    }
    RequireReinfFields(*connection);
    // Taken once, before the first file, so all files share one transaction and other writers wait
    // until the whole import ends.
    connection->BeginWriting(ImportWait(*connection));
    try {
      NoteImporter importer(*connection, selection.Condition(), rules, std::cout, std::cerr,
                            listing_);
      size_t notes = 0;
      for (const std::string& file : files) notes += ImportFile(importer, file);
      // A simulation does the same work as a real run and is undone here, so its counts and
      // refusals come from the real rules and the books' real content.
      if (simulate_) {
        connection->Rollback();
      } else {
        connection->Commit();
      }
      PrintSummary(notes, importer.Counts(), simulate_);
      // Refusals do not undo the rest: with ten files and one refused, the other nine are still
      // processed and committed, and the status is 3.
      return importer.Counts().Refused > 0 ? exit_status::kFound : exit_status::kDone;
    } catch (...) {
      // An error that breaks off the loop undoes the files already applied as well as the current
      // one. The bare throw keeps the error's class, from which its kind is told.
      connection->Rollback();
      throw;
    }
  }

 private:
  // A file that cannot be read, or a note of it that cannot be applied, is refused; a database
  // error stops the import. Returns the notes the file counts for: those it holds, or 1.
  static size_t ImportFile(NoteImporter& importer, const std::string& file) {
    std::string bytes;
    std::vector<NfseDocument> documents;
    // Reading and parsing finish before anything is applied, so an error in either refuses the
    // file as a whole, with none of its documents imported.
    try {
      bytes = ReadNoteFile(file);
      documents = ReadNfseDocuments(bytes);
    } catch (const Exception& error) {
      importer.Refuse(file, error.Message());
      return 1;
    }
    const std::string digest = Sha256Hex(bytes);
    // Events are left out of the count: a cancelled ABRASF note yields an event and a note, and
    // counts as 1.
    const auto notes = static_cast<size_t>(std::count_if(
        documents.begin(), documents.end(),
        [](const NfseDocument& document) { return std::holds_alternative<NfseNote>(document); }));
    // The reader's order is kept: an ABRASF note's cancellation or substitution event comes before
    // the note, so the importer meets it first.
    for (const NfseDocument& document : documents) {
      // Null for an event, which therefore goes under the plain file name even in a file of
      // several notes.
      const auto* note = std::get_if<NfseNote>(&document);
      // In a file of several notes, each is named by its number.
      const std::string name = note != nullptr && notes > 1
                                   ? file + " (NFS-e " + std::to_string(note->Number) + ")"
                                   : file;
      // A refusal skips this document alone, and those applied before it stay. An exception of
      // another class leaves the loop and reaches the rollback in Execute.
      try {
        importer.Apply(name, document, digest);
      } catch (const NoteRefusal& error) {
        importer.Refuse(name, error.Message());
      }
    }
    // A file holding a lone event still counts as 1: files with two notes, one event and
    // unreadable content add up to 2 + 1 + 1 = 4 notes read.
    return std::max<size_t>(notes, 1);
  }

  std::string database_;
  std::string companies_;
  std::string codes_;
  std::string natures_;
  bool simulate_ = false;
  bool listing_ = false;
  std::vector<std::string> paths_;
};

}  // namespace

std::unique_ptr<Command> AddImportCommand(CLI::App& app) {
  return std::make_unique<ImportCommand>(app);
}

}  // namespace retidos::app
