// The parameter screen in the browser. The server's screen decides every rule: each edit goes to
// it as it happens and its answer, the whole screen, is shown as it is. Each tab has a screen of
// its own on the server, named by an id the tab keeps across its reloads.
"use strict";

const requestKey = document.querySelector('meta[name="retidos-chave"]').content;
const state = { params: new Map(), run: null, dateOrder: "dmy", controls: [], report: "" };
const retryDelay = 3000;

function newTabId() {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// A tab keeps its id in sessionStorage across its reloads. A tab opened from it (window.open, the
// browser's "Duplicate tab") starts with a copy of that storage, and so of the id: the open page
// keeps a mark beside the id, which it takes away as it unloads, so that a page finding the mark
// is a copy. A copy takes an id of its own and a screen copied from the original's.
const openMark = "retidos-aba-aberta";
const keptId = sessionStorage.getItem("retidos-aba");
const copiedFrom = keptId && sessionStorage.getItem(openMark) ? keptId : "";
const tabId = keptId && !copiedFrom ? keptId : newTabId();
sessionStorage.setItem("retidos-aba", tabId);
sessionStorage.setItem(openMark, "1");
window.addEventListener("pagehide", () => sessionStorage.removeItem(openMark));
window.addEventListener("pageshow", () => sessionStorage.setItem(openMark, "1"));

// The tab's edits, for each report it showed, in the order the server took them, kept across
// reloads: when the server's screen of the tab has none (the server restarted, the session ended
// and the user signed in again, the report was picked again), the page makes it again with them.
const keptScreensKey = "retidos-telas";
const kept = (() => {
  try {
    const value = JSON.parse(sessionStorage.getItem(keptScreensKey));
    if (value && typeof value.report === "string" && value.edits instanceof Object) return value;
  } catch (error) {
    // A value not written by this page: the tab starts keeping anew.
  }
  return { report: "", edits: {} };
})();

function saveKept() {
  try {
    sessionStorage.setItem(keptScreensKey, JSON.stringify(kept));
  } catch (error) {
    // The browser's storage is full: the server's screen still holds every edit.
  }
}

function keptEdits(report) {
  if (!Array.isArray(kept.edits[report])) kept.edits[report] = [];
  return kept.edits[report];
}

// A message for the next load of the tab (the page reloads after picking a report).
const noticeKey = "retidos-aviso";

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

function showConnection(message) {
  const place = document.getElementById("conexao");
  place.textContent = message;
  place.hidden = message === "";
}

function element(tag, attributes = {}, text = "") {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

// A session the server no longer has (it restarted, or the session expired) is made again by
// loading the page, which then makes the tab's screen again; once in a while only, so that a
// browser that keeps no cookie does not reload forever. A print the page showed going went with
// the session: the next page says so.
const reloadKey = "retidos-recarga";
const reloadPause = 30000;

function reloadForNewSession() {
  const last = Number(sessionStorage.getItem(reloadKey) || 0);
  if (Date.now() - last < reloadPause) return false;
  sessionStorage.setItem(reloadKey, String(Date.now()));
  if (!document.getElementById("cancelar").hidden) {
    sessionStorage.setItem(noticeKey, "A impressão em andamento se perdeu: o servidor não tem mais esta sessão; imprima de novo.");
  }
  location.reload();
  return true;
}

// One request to the server; while the server cannot be reached, says so and tries again.
async function call(path, body, extraHeaders = {}) {
  const headers = { "X-Retidos-Aba": tabId, ...extraHeaders };
  const options = body === undefined ? { headers } : {
    method: "POST",
    headers: { ...headers, "Content-Type": "application/json", "X-Retidos-Chave": requestKey },
    body: JSON.stringify(body),
  };
  let response;
  for (;;) {
    try {
      response = await fetch(path, options);
      break;
    } catch (error) {
      showConnection("Servidor inacessível; tentando de novo em " + retryDelay / 1000 + " segundos…");
      await sleep(retryDelay);
    }
  }
  showConnection("");
  if (response.status === 401 && reloadForNewSession()) return new Promise(() => {});
  const answer = await response.json().catch(() => ({}));
  if (!response.ok && answer.message === undefined) answer.message = "Erro " + response.status + ".";
  answer.ok = response.ok;
  return answer;
}

// The element that carries the parameter's name: input, select or fieldset.
function named(name) {
  return document.querySelector('#parametros [name="' + name + '"]');
}

// The message beside its field, which screen readers read with the field.
function showRefusal(name, message) {
  const place = document.getElementById("erro-" + name);
  if (place) place.textContent = message;
  const control = name === "empresas" ? document.getElementById("empresas") : named(name);
  if (control) control.setAttribute("aria-invalid", message ? "true" : "false");
}

function clearMessages() {
  for (const place of document.querySelectorAll(".erro")) showRefusal(place.id.slice(5), "");
  document.getElementById("mensagem").textContent = "";
}

// A message of the server: at the field the server says it concerns (its "param": a parameter,
// or "empresas"), and in the status line.
function showMessage(message, param) {
  if (param) showRefusal(param, message);
  document.getElementById("mensagem").textContent = message || "";
}

// The fields typed in since an edit was sent: the number of edits sent when each was last typed
// in. The answer to that edit, or to an earlier one, leaves their text alone; the answer to the
// field's own edit, sent later, will come.
const typedAfter = new Map();

// The server's screen, as the answer to edit number seq (none: the whole screen, as loaded).
function applyScreen(params, seq) {
  for (const param of params) {
    state.params.set(param.name, param);
    const control = named(param.name);
    if (!control) continue;
    const typed = seq !== undefined && typedAfter.get(param.name) >= seq;
    // Attributes, not properties: a fieldset has no required property.
    control.toggleAttribute("disabled", !param.enabled);
    control.toggleAttribute("required", param.required);
    if (control.tagName === "FIELDSET") {
      for (const box of control.querySelectorAll("input[type=checkbox]")) {
        box.checked = param.value.includes(box.value);
      }
    } else if (control.type === "checkbox") {
      control.checked = param.value === "1";
    } else if (!typed) {
      control.value = param.value;
    }
    for (const companion of document.querySelectorAll('[data-de="' + param.name + '"]')) {
      companion.disabled = !param.enabled;
    }
  }
  markRequired();
}

// The edits go one at a time, in the order they were made; only the answer to the last one is
// shown, so that the page never shows a screen older than the server's.
const edits = { queue: Promise.resolve(), sent: 0, answered: 0 };

// An edit is kept as it goes, so that one on its way when the server restarts is made again
// too; one the server refuses is not kept. The edits go one at a time: the last kept is this one.
async function sendEdit(name, value, seq) {
  const report = keptEdits(state.report);
  report.push([name, value]);
  saveKept();
  const answer = await call("/api/editar", { name, value, seq });
  const taken = !answer.refusal && answer.ok;
  if (!taken) {
    report.pop();
    saveKept();
  }
  if (answer.params && seq === edits.sent) applyScreen(answer.params, seq);
  if (answer.refusal) showRefusal(answer.refusal.name, answer.refusal.message);
  else if (!answer.ok) showRefusal(name, answer.message);
  else showRefusal(name, ownProblem(name));
  return taken;
}

function edit(name, value) {
  const seq = ++edits.sent;
  document.body.dataset.pendentes = String(seq - edits.answered);
  const done = edits.queue.then(() => sendEdit(name, value, seq)).finally(() => {
    edits.answered = seq;
    document.body.dataset.pendentes = String(edits.sent - seq);
  });
  edits.queue = done.catch(() => false);
  return done;
}

// The screen reads a date as day/month/year (month/day/year in en_US), a year of two or four
// digits; its message for one it cannot read comes only with a run, so the page says so at the
// field as soon as the date is typed. The date read, or null.
function readDate(text) {
  const parts = /^(\d{1,2})\/(\d{1,2})\/(\d{2}|\d{4})$/.exec(text);
  if (!parts) return null;
  const [first, second, written] = parts.slice(1).map(Number);
  const year = parts[3].length === 2 ? written + (written < 50 ? 2000 : 1900) : written;
  const [day, month] = state.dateOrder === "mdy" ? [second, first] : [first, second];
  const date = new Date(0);
  date.setUTCFullYear(year, month - 1, day);
  const valid = year > 0 && date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 &&
    date.getUTCDate() === day;
  return valid ? date : null;
}

// The page's own message about what a field holds: an unreadable date; "" for none.
function ownProblem(name) {
  const control = state.controls.find((known) => known.name === name);
  if (control?.kind !== "date") return "";
  const text = named(name).value.trim();
  if (text === "" || readDate(text) !== null) return "";
  const pattern = state.dateOrder === "mdy" ? "mm/dd/aaaa" : "dd/mm/aaaa";
  return "\"" + text + "\" não é uma data válida; use " + pattern + ".";
}

// A date whose year has all four digits is complete: a wrong one is said as it is typed.
function checkTypedDate(input) {
  const complete = /\/\d{4}$/.test(input.value.trim());
  showRefusal(input.name, complete ? ownProblem(input.name) : "");
}

function digitsOf(fieldset) {
  return Array.from(fieldset.querySelectorAll("input[type=checkbox]"))
    .filter((box) => box.checked).map((box) => box.value).join("");
}

// A date picked on the calendar, written as the screen reads dates.
function typedDate(iso) {
  const [year, month, day] = iso.split("-");
  return state.dateOrder === "mdy" ? month + "/" + day + "/" + year : day + "/" + month + "/" + year;
}

function described(control) {
  return { name: control.name, id: control.name, "aria-describedby": "erro-" + control.name + " ajuda-" + control.name };
}

// The calendar of a date: one button, named after the date, that opens the browser's date
// picker; the picker's own input stays out of the Tab order and of what screen readers read.
function calendar(control, input) {
  const picker = element("input", { type: "date", class: "calendario-data", tabindex: "-1",
    "aria-hidden": "true", "data-de": control.name });
  picker.addEventListener("change", () => {
    if (!picker.value) return;
    input.value = typedDate(picker.value);
    showRefusal(control.name, "");
    edit(control.name, input.value);
  });
  const button = element("button", { type: "button", class: "calendario", "data-de": control.name,
    "aria-label": "Calendário: " + control.caption, title: "Calendário: " + control.caption });
  // The calendar opens on the date typed, when it is one.
  button.addEventListener("click", () => {
    picker.value = readDate(input.value.trim())?.toISOString().slice(0, 10) || "";
    picker.showPicker();
  });
  return [button, picker];
}

function textControl(control, wrapper) {
  const input = element("input", { type: "text", ...described(control) });
  input.addEventListener("input", () => {
    typedAfter.set(control.name, edits.sent);
    if (control.kind === "date") checkTypedDate(input);
  });
  input.addEventListener("change", () => {
    if (control.kind === "date") showRefusal(control.name, ownProblem(control.name));
    edit(control.name, input.value);
  });
  const line = element("div", { class: "linha" });
  line.append(input);
  if (control.kind === "date") {
    input.placeholder = control.help;
    line.append(...calendar(control, input));
  }
  if (control.picker) {
    const button = element("button", { type: "button", class: "escolher" }, "Escolher…");
    button.addEventListener("click", () => openPicker(control));
    line.append(button);
  }
  wrapper.append(line);
}

function selectControl(control, wrapper) {
  const select = element("select", described(control));
  for (const option of control.options) select.append(element("option", { value: option.value }, option.caption));
  select.addEventListener("change", () => edit(control.name, select.value));
  wrapper.append(select);
}

function checkControl(control, wrapper) {
  const box = element("input", { type: "checkbox", value: "1", ...described(control) });
  box.addEventListener("change", () => edit(control.name, box.checked ? "1" : "0"));
  const line = element("span", { class: "linha" });
  line.append(box, wrapper.firstChild);
  wrapper.prepend(line);
}

function digitsControl(control) {
  const fieldset = element("fieldset", described(control));
  fieldset.append(element("legend", {}, control.caption));
  for (const option of control.options) {
    const label = element("label");
    const box = element("input", { type: "checkbox", value: option.value });
    box.addEventListener("change", () => edit(control.name, digitsOf(fieldset)));
    label.append(box, " " + option.value + " " + option.caption);
    fieldset.append(label);
  }
  fieldset.append(element("div", { class: "ajuda", id: "ajuda-" + control.name }, control.help));
  fieldset.append(element("div", { class: "erro", id: "erro-" + control.name, "aria-live": "polite" }));
  return fieldset;
}

function buildControl(control) {
  if (control.kind === "digits") return digitsControl(control);
  const wrapper = element("label", { class: "campo", for: control.name });
  wrapper.append(element("span", {}, control.caption));
  if (control.kind === "select") selectControl(control, wrapper);
  else if (control.kind === "check") checkControl(control, wrapper);
  else textControl(control, wrapper);
  wrapper.append(element("span", { class: "ajuda", id: "ajuda-" + control.name }, control.help));
  wrapper.append(element("span", { class: "erro", id: "erro-" + control.name, "aria-live": "polite" }));
  return wrapper;
}

// The picker of establishments, persons or tax codes, in a dialog.
const pickers = {
  establishments: { title: "Estabelecimentos", path: "/api/estabelecimentos", many: true,
    caption: (row) => row.code + " - " + row.name + " (empresa " + row.company + ")", value: (row) => String(row.code) },
  persons: { title: "Pessoas", path: "/api/pessoas?busca=", many: true, search: true,
    caption: (row) => row.code + " - " + row.name + (row.state ? " (" + row.state + ")" : ""), value: (row) => String(row.code) },
  taxes: { title: "Códigos de imposto", path: "/api/impostos", many: false,
    caption: (row) => row.code + "/" + row.variation + " - " + row.description + " (" + row.group + ")",
    value: (row) => row.code + "/" + row.variation },
};

// Answers to earlier searches that arrive after a later one are dropped.
let searches = 0;

async function fillPicker(picker, control) {
  const list = document.getElementById("seletor-lista");
  const search = document.getElementById("seletor-busca");
  const asked = ++searches;
  const rows = await call(picker.path + (picker.search ? encodeURIComponent(search.value) : ""));
  if (asked !== searches) return;
  list.replaceChildren();
  const chosen = new Set((state.params.get(control.name)?.value || "").split(","));
  for (const row of Array.isArray(rows) ? rows : []) {
    const label = element("label");
    const input = element("input", { type: picker.many ? "checkbox" : "radio", name: "escolha", value: picker.value(row) });
    input.checked = picker.many && chosen.has(picker.value(row));
    label.append(input, " " + picker.caption(row));
    list.append(label);
  }
}

async function openPicker(control) {
  const picker = pickers[control.picker];
  const dialog = document.getElementById("seletor");
  const search = document.getElementById("seletor-busca");
  document.getElementById("seletor-titulo").textContent = picker.title;
  search.hidden = !picker.search;
  search.oninput = () => fillPicker(picker, control);
  await fillPicker(picker, control);
  dialog.onclose = async () => {
    if (dialog.returnValue !== "ok") return;
    const picked = Array.from(dialog.querySelectorAll("#seletor-lista input:checked")).map((input) => input.value);
    if (control.picker !== "taxes") return edit(control.name, picked.join(","));
    if (picked.length === 0) return;
    const [code, variation] = picked[0].split("/");
    const [codeParameter, variationParameter] = control.sets;
    // The variation goes first, so that the code is never checked against an older variation.
    if (await edit(variationParameter, "") && await edit(codeParameter, code)) await edit(variationParameter, variation);
  };
  dialog.showModal();
}

// The companies start as the command's default, all of them; the tab keeps its choice across
// reloads.
function buildCompanies(companies) {
  const list = document.getElementById("lista-empresas");
  const kept = sessionStorage.getItem("retidos-empresas");
  const ticked = kept === null ? null : new Set(JSON.parse(kept));
  const keep = () => sessionStorage.setItem("retidos-empresas",
    JSON.stringify(Array.from(list.querySelectorAll("input:checked"), (box) => box.value)));
  for (const company of companies) {
    const label = element("label");
    const box = element("input", { type: "checkbox", name: "empresa", value: String(company.code), "aria-describedby": "erro-empresas" });
    box.checked = ticked === null || ticked.has(box.value);
    box.addEventListener("change", keep);
    label.append(box, " " + company.code + " - " + (company.name || ""));
    list.append(label);
  }
  const tick = (on) => { for (const box of list.querySelectorAll("input")) box.checked = on; keep(); };
  document.getElementById("todas").addEventListener("click", () => tick(true));
  document.getElementById("nenhuma").addEventListener("click", () => tick(false));
}

// Edits typed but not yet sent (a date still in its field) go before the run, after the edits
// still on their way.
async function sendPending() {
  await edits.queue;
  for (const input of document.querySelectorAll("#parametros input[type=text]")) {
    const known = state.params.get(input.name);
    if (known && known.enabled && input.value !== known.value && !(await edit(input.name, input.value))) return false;
  }
  return true;
}

function isGoing(status) {
  return status?.state === "queued" || status?.state === "running";
}

function showRun(status) {
  const running = isGoing(status);
  document.getElementById("cancelar").hidden = !running;
  document.getElementById("imprimir").disabled = running;
  document.getElementById("andamento").hidden = !running;
  const bar = document.getElementById("andamento-barra");
  const text = document.getElementById("andamento-texto");
  if (status.state === "queued") text.textContent = "Na fila: posição " + status.position;
  else if (status.steps > 0) text.textContent = "Empresa " + status.step + " de " + status.steps;
  else text.textContent = "Iniciando…";
  bar.max = Math.max(status.steps, 1);
  bar.value = status.step;
  if (status.message) showMessage(status.message, status.param);
  showResult(status.file ? "/resultados/" + state.run : "", status.file || "");
  return running;
}

// The result of the tab's last run: its link, and its preview when it is a PDF. No result (a
// run going, refused or failed) shows neither.
function showResult(address, file) {
  const link = document.getElementById("resultado");
  link.hidden = file === "";
  if (file) {
    link.href = address;
    link.download = file;
    link.textContent = "Baixar " + file;
  }
  const view = document.getElementById("visualizacao");
  const preview = file.endsWith(".pdf") ? address : "";
  view.hidden = preview === "";
  // An old document would keep its viewer's buttons, hidden or not: it goes.
  if (view.getAttribute("src") !== (preview || "about:blank")) view.src = preview || "about:blank";
}

async function follow() {
  const status = await call("/api/execucoes/" + state.run);
  if (showRun(status)) setTimeout(follow, 250);
}

// What a field the run needs lacks: a text, or a box ticked in a group; "" when nothing.
function missing(field) {
  if (field.getAttribute("aria-required") !== "true" || field.disabled) return "";
  if (field.tagName === "FIELDSET") return digitsOf(field) === "" ? "Marque ao menos uma opção." : "";
  return field.value.trim() === "" ? "Preencha este campo." : "";
}

// The fields the run needs and that are empty, and the dates that cannot be read, are asked for
// at the field; true when none is.
function askFields() {
  const wrong = [];
  for (const field of state.controls.map((control) => named(control.name))) {
    const message = field ? missing(field) || ownProblem(field.name) : "";
    if (message === "") continue;
    showRefusal(field.name, message);
    wrong.push(field);
  }
  if (wrong.length > 0) (wrong[0].querySelector("input") || wrong[0]).focus();
  return wrong.length === 0;
}

async function print(event) {
  event.preventDefault();
  clearMessages();
  if (!askFields()) return;
  showResult("", "");
  if (!(await sendPending())) return;
  const companies = Array.from(document.querySelectorAll('input[name="empresa"]:checked')).map((box) => Number(box.value));
  const answer = await call("/api/imprimir", { companies, format: document.getElementById("formato").value });
  if (!answer.ok) {
    showMessage(answer.message, answer.param);
    return;
  }
  state.run = answer.run;
  if (showRun(answer)) setTimeout(follow, 250);
}

// Every field whose message the run needs filled is marked: the required ones and the dates,
// which every run reads.
function markRequired() {
  for (const control of state.controls) {
    const field = named(control.name);
    if (!field) continue;
    const required = field.hasAttribute("required") || control.kind === "date";
    field.setAttribute("aria-required", required ? "true" : "false");
    document.getElementById("ajuda-" + control.name).classList.toggle("obrigatorio", required);
  }
}

// The picker of the installed reports: the tab's screen becomes a new one of the report picked,
// which the page then shows, made again with the edits the tab kept for that report. A print
// going is cancelled with the screen it prints: the next page says so.
function buildReports(screen) {
  const picker = document.getElementById("relatorio");
  for (const report of screen.reports) picker.append(element("option", { value: report.id }, report.title));
  picker.value = screen.report;
  const title = screen.reports.find((report) => report.id === screen.report).title;
  document.getElementById("titulo").textContent = title;
  document.title = title;
  picker.addEventListener("change", async () => {
    await edits.queue;
    const answer = await call("/api/relatorio", { report: picker.value });
    if (!answer.ok) {
      picker.value = state.report;
      showMessage(answer.message);
      return;
    }
    kept.report = picker.value;
    saveKept();
    if (answer.cancelled) {
      sessionStorage.setItem(noticeKey, "A impressão em andamento foi cancelada ao trocar de relatório.");
    }
    location.reload();
  });
}

// A new screen of that report for the tab, as the server then holds it; the screen given when
// the server refuses.
async function freshScreen(report, screen) {
  const picked = await call("/api/relatorio", { report });
  const fresh = picked.ok ? await call("/api/tela") : screen;
  return fresh.ok ? fresh : screen;
}

// The tab's screen as the server holds it. One the server has made anew is of the report the
// tab showed; one crowded with edits is made anew with its values alone, which are then what the
// tab keeps to make it again — unless a print of it is going, which a new screen would cancel.
async function tabScreen() {
  // A copied tab names the original: the server makes its screen from the original's.
  let screen = await call("/api/tela", undefined, copiedFrom ? { "X-Retidos-Copia-De": copiedFrom } : {});
  if (!screen.ok) return screen;
  if (screen.edits === 0 && kept.report !== "" && kept.report !== screen.report) {
    screen = await freshScreen(kept.report, screen);
  }
  if (screen.crowded && !isGoing(screen.run)) {
    const values = screen.params.filter((param) => param.enabled);
    const fresh = await freshScreen(screen.report, screen);
    if (fresh !== screen) {
      const defaults = new Map(fresh.params.map((param) => [param.name, param.value]));
      kept.edits[fresh.report] = values.filter((param) => defaults.get(param.name) !== param.value)
        .map((param) => [param.name, param.value]);
    }
    screen = fresh;
  }
  kept.report = screen.report;
  saveKept();
  return screen;
}

// A screen the server has made anew takes the edits the tab kept for its report again, in order;
// each one taken is kept again.
async function replayKept(screen) {
  if (screen.edits !== 0) return;
  const replayed = keptEdits(screen.report).splice(0);
  for (const [name, value] of replayed) edit(name, value);
  await edits.queue;
}

async function start() {
  const screen = await tabScreen();
  if (!screen.ok) {
    document.getElementById("mensagem").textContent = screen.message;
    return;
  }
  const place = document.getElementById("parametros");
  for (const control of screen.controls) place.append(buildControl(control));
  state.controls = screen.controls;
  state.report = screen.report;
  buildReports(screen);
  state.dateOrder = screen.dateOrder;
  applyScreen(screen.params);
  buildCompanies(screen.companies);
  const formats = document.getElementById("formato");
  for (const format of screen.formats) formats.append(element("option", { value: format.name }, format.caption));
  document.getElementById("tela").addEventListener("submit", print);
  document.getElementById("cancelar").addEventListener("click", () => call("/api/execucoes/" + state.run + "/cancelar", {}).then(showRun));
  if (screen.run) {
    state.run = screen.run.run;
    if (showRun(screen.run)) setTimeout(follow, 250);
  }
  await replayKept(screen);
  const notice = sessionStorage.getItem(noticeKey);
  if (notice) document.getElementById("mensagem").textContent = notice;
  sessionStorage.removeItem(noticeKey);
  sessionStorage.removeItem(reloadKey);
  document.body.dataset.pronto = "1";
}

start();
