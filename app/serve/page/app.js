// The parameter screen in the browser. The server's screen decides every rule: each edit goes to
// it as it happens and its answer, the whole screen, is shown as it is. Each tab has a screen of
// its own on the server, named by an id the tab keeps across its reloads.
"use strict";

const requestKey = document.querySelector('meta[name="retidos-chave"]').content;
const state = { params: new Map(), run: null, dateOrder: "dmy", controls: [] };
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

function applyScreen(params) {
  for (const param of params) {
    state.params.set(param.name, param);
    const control = named(param.name);
    if (!control) continue;
    // Attributes, not properties: a fieldset has no required property.
    control.toggleAttribute("disabled", !param.enabled);
    control.toggleAttribute("required", param.required);
    if (control.tagName === "FIELDSET") {
      for (const box of control.querySelectorAll("input[type=checkbox]")) {
        box.checked = param.value.includes(box.value);
      }
    } else if (control.type === "checkbox") {
      control.checked = param.value === "1";
    } else {
      control.value = param.value;
    }
    const companion = document.getElementById("data-" + param.name);
    if (companion) companion.disabled = !param.enabled;
  }
  markRequired();
}

// The edits go one at a time, in the order they were made; only the answer to the last one is
// shown, so that the page never shows a screen older than the server's.
const edits = { queue: Promise.resolve(), sent: 0, answered: 0 };

async function sendEdit(name, value, seq) {
  const answer = await call("/api/editar", { name, value, seq });
  if (answer.params && seq === edits.sent) applyScreen(answer.params);
  if (answer.refusal) showRefusal(answer.refusal.name, answer.refusal.message);
  else if (!answer.ok) showRefusal(name, answer.message);
  else showRefusal(name, "");
  return !answer.refusal && answer.ok;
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

function textControl(control, wrapper) {
  const input = element("input", { type: "text", ...described(control) });
  if (control.kind === "date") input.placeholder = control.help;
  input.addEventListener("change", () => edit(control.name, input.value));
  const line = element("div", { class: "linha" });
  line.append(input);
  if (control.kind === "date") {
    const picker = element("input", { type: "date", id: "data-" + control.name, "aria-label": "Calendário" });
    picker.addEventListener("change", () => { if (picker.value) edit(control.name, typedDate(picker.value)); });
    line.append(picker);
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

function showRun(status) {
  const running = status.state === "queued" || status.state === "running";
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

// The fields the run needs and that are empty are asked for at the field; true when none is.
function askEmpty() {
  const empty = state.controls.map((control) => named(control.name)).filter((field) =>
    field && field.getAttribute("aria-required") === "true" && !field.disabled && field.tagName !== "FIELDSET" &&
    field.value.trim() === "");
  for (const field of empty) showRefusal(field.name, "Preencha este campo.");
  if (empty.length > 0) empty[0].focus();
  return empty.length === 0;
}

async function print(event) {
  event.preventDefault();
  clearMessages();
  if (!askEmpty()) return;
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
// which the page then shows.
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
    if (answer.ok) location.reload();
    else showMessage(answer.message);
  });
}

async function start() {
  // A copied tab names the original: the server makes its screen from the original's.
  const screen = await call("/api/tela", undefined, copiedFrom ? { "X-Retidos-Copia-De": copiedFrom } : {});
  if (!screen.ok) {
    document.getElementById("mensagem").textContent = screen.message;
    return;
  }
  const place = document.getElementById("parametros");
  for (const control of screen.controls) place.append(buildControl(control));
  state.controls = screen.controls;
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
  document.body.dataset.pronto = "1";
}

start();
