/*
 * Turns the computed lines of the three models into report fields and printed sections. Each
 * line's fields are set first and its section printed after, so the order of those calls matters
 * throughout. Withholding and finding lines arrive as whole vectors, while Reinf lines arrive one
 * at a time, so their printer remembers between calls whether a group is open. A group opens with
 * a title and closes with a forced end of page; for withholdings and Reinf the line of type
 * kTotalEmpresa is what closes it.
 */
#include "plugins/conferencia/impressao.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "plugins/common/impressao.h"
#include "plugins/conferencia/layout_conferencia.h"

namespace retidos::conferencia {

namespace {

using plugins::Definir;
using plugins::Valor;

// A movement's or an event's first line: its movement type goes to the page header.
void IniciarGrupo(TzrwReport& rep, bool entradas, const std::string& titulo) {
  // Both fields have to be set before the title section prints, or the heading would go out
  // without this group's movement and title.
  rep.RepParam(campo::kTipo, entradas ? "Entrada" : "Saída");
  rep.RepParam(campo::kTitulo, titulo);
  rep.RepPrintSection(secao::kTitulo);
}

// After a group's last total its page ends: the next group's header names its own movement.
void EncerrarGrupo(TzrwReport& rep) {
  rep.RepEndOfPage(true);
}

// Used by the group's heading and again by its company total, so that both name the movement in
// the same words.
std::string TextoMovimentoRecolhimento(bool entradas) {
  return entradas ? "Entradas - A recolher" : "Saídas - Retido por clientes";
}

// Absent values are written as empty text instead of being skipped, so each line sets the
// section's full set of fields. The due date and the municipal note are tested separately: a line
// without a date prints an empty one, whatever the note says.
void ImprimirLinhaRecolhimento(TzrwReport& rep, const TLinhaRecolhimento& linha) {
  Definir(rep, {{campo::kTributo, linha.Tributo},
                {campo::kCodigo, linha.Codigo},
                {campo::kCnpj, linha.Cnpj},
                {campo::kApuracao, TextoMes(linha.Apuracao)},
                {campo::kDataBase, std::string(TextoDataBase(linha.PeloPagamento))},
                {campo::kVencimento, linha.Vencimento ? DateToStr(*linha.Vencimento) : ""},
                {campo::kVencimentoTexto, linha.VencimentoMunicipal ? "conforme o município" : ""},
                {campo::kLancamentos, IntToStr(linha.Lancamentos)},
                {campo::kBase, Valor(linha.Base)},
                {campo::kValor, Valor(linha.Valor)}});
  rep.RepPrintSection(secao::kRecolhimento);
}

// A DARF's line: its code's four digits, what it sums, what it carries in and what it pays.
void ImprimirDarf(TzrwReport& rep, const TLinhaRecolhimento& linha) {
  // Below R$ 10,00 the amount goes on to the code's next month, or beyond the period.
  const char* const texto = linha.TransportadoAlem ? "DARF além do período"
                            : linha.ValorDarf == 0 ? "DARF transportado"
                                                   : "DARF";
  // The label goes into the field that holds the CNPJ on ordinary lines. TransportadoAlem is
  // tested first, so a line carried beyond the period gets that label even when its ValorDarf is
  // 0; a ValorDarf of 0 without the flag reads "DARF transportado".
  Definir(rep, {{campo::kTributo, linha.Tributo},
                {campo::kCodigo, linha.Codigo},
                {campo::kCnpj, texto},
                {campo::kApuracao, TextoMes(linha.Apuracao)},
                {campo::kVencimento, linha.Vencimento ? DateToStr(*linha.Vencimento) : ""},
                {campo::kLancamentos, IntToStr(linha.Lancamentos)},
                {campo::kValor, Valor(linha.Valor)},
                {campo::kTransportado, Valor(linha.Transportado)},
                {campo::kValorDarf, Valor(linha.ValorDarf)}});
  rep.RepPrintSection(secao::kDarf);
}

// Handles both kinds of total. Whatever is not kTotalMes is printed as the company's total, so the
// caller must have dealt with the kRecolhimento and kDarf lines before.
void ImprimirTotalRecolhimento(TzrwReport& rep, const TLinhaRecolhimento& linha) {
  const bool mes = linha.Tipo == TLinhaRecolhimento::TTipo::kTotalMes;
  const std::string total = mes ? std::string("Total do mês")
                                : "Total da empresa - " + TextoMovimentoRecolhimento(linha.Entrada);
  // A company total spans months, so its month field is left empty.
  Definir(rep, {{campo::kTotal, total},
                {campo::kApuracao, mes ? TextoMes(linha.Apuracao) : ""},
                {campo::kLancamentos, IntToStr(linha.Lancamentos)},
                {campo::kValor, Valor(linha.Valor)}});
  rep.RepPrintSection(mes ? secao::kTotalMes : secao::kTotalMovimento);
  rep.RepPrintSection(secao::kEspaco);
}

// The switch has no default, which lets a compiler that checks enum switches point out a new
// event. kR4010 breaks out to the final return, so the function has a text to return on every
// path.
std::string_view DescricaoEvento(TEventoReinf evento) {
  switch (evento) {
    case TEventoReinf::kR2010:
      return "R-2010 - Retenções de INSS em serviços tomados";
    case TEventoReinf::kR2020:
      return "R-2020 - Retenções de INSS em serviços prestados";
    case TEventoReinf::kInssIndividual:
      return "INSS retido de contribuinte individual (não é evento da EFD-Reinf)";
    case TEventoReinf::kR4020:
      return "R-4020 - Retenções na fonte de beneficiários pessoa jurídica";
    case TEventoReinf::kR4010:
      break;
  }
  return "R-4010 - Retenções na fonte de beneficiários pessoa física";
}

// The amounts of a group or a total: those of INSS for R-20xx, of IRRF and the contributions for
// R-40xx; the others are empty.
void DefinirValoresReinf(TzrwReport& rep, const TLinhaReinf& linha) {
  const bool inss = EventoInss(linha.Evento);
  // An amount that does not belong to the event becomes empty text and not a zero, so a printed
  // zero means that the tax applies and its sum is zero.
  const auto seInss = [inss](double valor) { return inss ? Valor(valor) : std::string(); };
  const auto seIrrf = [inss](double valor) { return inss ? std::string() : Valor(valor); };
  Definir(rep, {{campo::kDocumentos, IntToStr(linha.Documentos)},
                {campo::kBruto, Valor(linha.ValorBruto)},
                {campo::kBaseInss, seInss(linha.BaseInss)},
                {campo::kInss, seInss(linha.Inss)},
                {campo::kBaseIrrf, seIrrf(linha.BaseIrrf)},
                {campo::kIrrf, seIrrf(linha.Irrf)},
                {campo::kPis, seIrrf(linha.Pis)},
                {campo::kCofins, seIrrf(linha.Cofins)},
                {campo::kCsll, seIrrf(linha.Csll)},
                {campo::kBaseCsrf, seIrrf(linha.BaseCsrf)},
                {campo::kCodigoCsrf, inss ? std::string() : linha.CodigoCsrf}});
}

// An event's page heads the amounts it has: INSS's, or IRRF's and the contributions'.
void MostrarValoresReinf(TzrwReport& rep, TEventoReinf evento) {
  // Both lists are set on each call, one shown and the other hidden, so the result does not depend
  // on the event printed before: an R-4020 page after an R-2010 one hides the INSS labels again.
  const bool inss = EventoInss(evento);
  for (const std::string_view nome : etiqueta::kModelo2Inss) rep.LabelByName(nome).SetVisible(inss);
  for (const std::string_view nome : etiqueta::kModelo2Irrf) {
    rep.LabelByName(nome).SetVisible(!inss);
  }
}

void ImprimirLinhaReinf(TzrwReport& rep, const TLinhaReinf& linha) {
  // A company total has no establishment, counterpart or month of its own, so only its title and
  // amounts are set before it goes to a total section. The early return keeps it from being
  // printed again as a group line.
  if (linha.Tipo == TLinhaReinf::TTipo::kTotalEmpresa) {
    rep.RepParam(campo::kTotal, "Total da empresa - " + std::string(NomeEvento(linha.Evento)));
    DefinirValoresReinf(rep, linha);
    rep.RepPrintSection(EventoInss(linha.Evento) ? secao::kTotalEventoInss : secao::kTotalEvento);
    return;
  }
  Definir(rep, {{campo::kEvento, std::string(NomeEvento(linha.Evento))},
                {campo::kEstab, linha.Estabelecimento},
                {campo::kContraparte, linha.Contraparte},
                {campo::kApuracao, TextoMes(linha.Apuracao)},
                {campo::kDataBase, std::string(TextoDataBase(linha.PeloPagamento))},
                {campo::kCodigo, linha.Codigo}});
  DefinirValoresReinf(rep, linha);
  rep.RepPrintSection(EventoInss(linha.Evento) ? secao::kEventoInss : secao::kEvento);
}

// Leaves the amount empty for a finding that no tax raised, such as an invalid registration, where
// a zero would look like a real value.
std::string SeTributo(const TLinhaAchado& linha, double valor) {
  return linha.Tributo ? Valor(valor) : std::string();
}

void ImprimirLinhaAchado(TzrwReport& rep, const TLinhaAchado& linha) {
  // In a total the posting number's field holds the count instead: 12 lines of one finding print
  // 12 there.
  if (linha.Tipo == TLinhaAchado::TTipo::kTotalAchado) {
    Definir(rep, {{campo::kLancamento, IntToStr(linha.Quantidade)},
                  {campo::kTotal, "Total do achado"},
                  {campo::kAchado, TextoAchado(linha.Achado)}});
    rep.RepPrintSection(secao::kTotalAchado);
    return;
  }
  // The text comes from the overload that takes the whole line, because that one adds the
  // registration number to an invalid registration finding.
  Definir(rep, {{campo::kLancamento, IntToStr(linha.Lancamento)},
                {campo::kData, DateToStr(linha.Data)},
                {campo::kPessoa, linha.Pessoa},
                {campo::kTributo, linha.Tributo ? std::string(NomeTributo(*linha.Tributo)) : ""},
                {campo::kAchado, TextoAchado(linha)},
                {campo::kBase, SeTributo(linha, linha.Valores.Base)},
                {campo::kAliquota, SeTributo(linha, linha.Valores.Aliquota)},
                {campo::kValor, SeTributo(linha, linha.Valores.Valor)}});
  rep.RepPrintSection(secao::kAchado);
}

}  // namespace

// Lines must come grouped, each group ending in its kTotalEmpresa line: that line ends the page
// and makes the next line open a new heading. A list without it would leave its last page open,
// and an empty list prints nothing. The heading takes its movement from the group's first line.
void ImprimirRecolhimento(TzrwReport& rep, const std::vector<TLinhaRecolhimento>& linhas) {
  bool iniciado = false;
  for (const TLinhaRecolhimento& linha : linhas) {
    if (!iniciado) {
      IniciarGrupo(rep, linha.Entrada, TextoMovimentoRecolhimento(linha.Entrada));
      iniciado = true;
    }
    if (linha.Tipo == TLinhaRecolhimento::TTipo::kRecolhimento) {
      ImprimirLinhaRecolhimento(rep, linha);
      continue;
    }
    if (linha.Tipo == TLinhaRecolhimento::TTipo::kDarf) {
      ImprimirDarf(rep, linha);
      continue;
    }
    ImprimirTotalRecolhimento(rep, linha);
    // A month's total leaves the group open, so the following months go on under the same heading.
    if (linha.Tipo == TLinhaRecolhimento::TTipo::kTotalEmpresa) {
      EncerrarGrupo(rep);
      iniciado = false;
    }
  }
}

// Takes the event from the first line after a total, so the lines of one event must come together
// and end in their total before another event starts.
void TImpressaoReinf::Imprimir(const TLinhaReinf& linha) {
  if (!iniciado_) {
    // The labels are switched before the heading prints, so the new event's page starts with the
    // right ones.
    MostrarValoresReinf(rep_, linha.Evento);
    // R-2020 concerns services rendered and is the one event headed as "Saída"; the others are
    // headed as "Entrada".
    IniciarGrupo(rep_, linha.Evento != TEventoReinf::kR2020,
                 std::string(DescricaoEvento(linha.Evento)));
    iniciado_ = true;
  }
  ImprimirLinhaReinf(rep_, linha);
  if (linha.Tipo == TLinhaReinf::TTipo::kTotalEmpresa) {
    EncerrarGrupo(rep_);
    iniciado_ = false;
  }
}

// The movement comes as a parameter and is not checked against the lines. An empty list still
// prints a heading and ends a page, so a caller that wants no page for a company without findings
// must not call this.
void ImprimirInconsistencias(TzrwReport& rep, bool entradas,
                             const std::vector<TLinhaAchado>& linhas) {
  IniciarGrupo(rep, entradas, entradas ? "Entradas" : "Saídas");
  bool totais = false;
  for (const TLinhaAchado& linha : linhas) {
    // One blank section separates the findings from the totals. The flag makes it print before the
    // first total alone, which relies on the totals coming after all the findings.
    if (linha.Tipo == TLinhaAchado::TTipo::kTotalAchado && !totais) {
      rep.RepPrintSection(secao::kEspaco);
      totais = true;
    }
    ImprimirLinhaAchado(rep, linha);
  }
  EncerrarGrupo(rep);
}

}  // namespace retidos::conferencia
