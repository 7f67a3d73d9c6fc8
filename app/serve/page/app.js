// The parameter screen in the browser. The server's screen decides every rule: each edit goes to
// it as it happens and its answer, the whole screen, is shown as it is.
"use strict";

const requestKey = document.querySelector('meta[name="retidos-chave"]').content;
const state = { params: new Map(), run: null, dateOrder: "dmy" };

function element(tag, attributes = {}, text = "") {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

async function call(path, body) {
  const options = body === undefined ? {} : {
    method: "POST",
    headers: { "Content-Type": "application/json", "X-Retidos-Chave": requestKey },
    body: JSON.stringify(body),
  };
  const response = await fetch(path, options);
  const answer = await response.json();
  if (!response.ok && answer.message === undefined) answer.message = "Erro " + response.status + ".";
  answer.ok = response.ok;
  return answer;
}

// The element that carries the parameter's name: input, select or fieldset.
function named(name) {
  return document.querySelector('#parametros [name="' + name + '"]');
}

function showRefusal(name, message) {
  const place = document.getElementById("erro-" + name);
  if (place) place.textContent = message;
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
}

async function edit(name, value) {
  showRefusal(name, "");
  const answer = await call("/api/editar", { name, value });
  if (answer.params) applyScreen(answer.params);
  if (answer.refusal) showRefusal(answer.refusal.name, answer.refusal.message);
  else if (!answer.ok) showRefusal(name, answer.message);
  return !answer.refusal && answer.ok;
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

function textControl(control, wrapper) {
  const input = element("input", { type: "text", name: control.name, id: control.name });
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
  const select = element("select", { name: control.name, id: control.name });
  for (const option of control.options) select.append(element("option", { value: option.value }, option.caption));
  select.addEventListener("change", () => edit(control.name, select.value));
  wrapper.append(select);
}

function checkControl(control, wrapper) {
  const box = element("input", { type: "checkbox", name: control.name, id: control.name, value: "1" });
  box.addEventListener("change", () => edit(control.name, box.checked ? "1" : "0"));
  const line = element("span", { class: "linha" });
  line.append(box, wrapper.firstChild);
  wrapper.prepend(line);
}

function digitsControl(control) {
  const fieldset = element("fieldset", { name: control.name, id: control.name });
  fieldset.append(element("legend", {}, control.caption));
  for (const option of control.options) {
    const label = element("label");
    const box = element("input", { type: "checkbox", value: option.value });
    box.addEventListener("change", () => edit(control.name, digitsOf(fieldset)));
    label.append(box, " " + option.value + " " + option.caption);
    fieldset.append(label);
  }
  fieldset.append(element("div", { class: "erro", id: "erro-" + control.name }));
  return fieldset;
}

function buildControl(control) {
  if (control.kind === "digits") return digitsControl(control);
  const wrapper = element("label", { class: "campo", for: control.name });
  wrapper.append(element("span", {}, control.caption));
  if (control.kind === "select") selectControl(control, wrapper);
  else if (control.kind === "check") checkControl(control, wrapper);
  else textControl(control, wrapper);
  wrapper.append(element("span", { class: "ajuda" }, control.help));
  wrapper.append(element("span", { class: "erro", id: "erro-" + control.name }));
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

async function fillPicker(picker, control) {
  const list = document.getElementById("seletor-lista");
  const search = document.getElementById("seletor-busca");
  const rows = await call(picker.path + (picker.search ? encodeURIComponent(search.value) : ""));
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

function buildCompanies(companies) {
  const list = document.getElementById("lista-empresas");
  for (const company of companies) {
    const label = element("label");
    label.append(element("input", { type: "checkbox", name: "empresa", value: String(company.code) }),
      " " + company.code + " - " + (company.name || ""));
    list.append(label);
  }
  const tick = (on) => { for (const box of list.querySelectorAll("input")) box.checked = on; };
  document.getElementById("todas").addEventListener("click", () => tick(true));
  document.getElementById("nenhuma").addEventListener("click", () => tick(false));
}

// Edits typed but not yet sent (a date still in its field) go before the run.
async function sendPending() {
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
  document.getElementById("mensagem").textContent = status.message || "";
  if (status.file) {
    const link = document.getElementById("resultado");
    const address = "/resultados/" + state.run;
    link.href = address;
    link.download = status.file;
    link.textContent = "Baixar " + status.file;
    link.hidden = false;
    const view = document.getElementById("visualizacao");
    view.hidden = !status.file.endsWith(".pdf");
    if (!view.hidden) view.src = address;
  }
  return running;
}

async function follow() {
  const status = await call("/api/execucoes/" + state.run);
  if (showRun(status)) setTimeout(follow, 250);
}

async function print(event) {
  event.preventDefault();
  document.getElementById("resultado").hidden = true;
  document.getElementById("visualizacao").hidden = true;
  if (!(await sendPending())) return;
  const companies = Array.from(document.querySelectorAll('input[name="empresa"]:checked')).map((box) => Number(box.value));
  const answer = await call("/api/imprimir", { companies, format: document.getElementById("formato").value });
  if (!answer.ok) {
    document.getElementById("mensagem").textContent = answer.message;
    return;
  }
  state.run = answer.run;
  if (showRun(answer)) setTimeout(follow, 250);
}

async function start() {
  const screen = await call("/api/tela");
  if (!screen.ok) {
    document.getElementById("mensagem").textContent = screen.message;
    return;
  }
  const place = document.getElementById("parametros");
  for (const control of screen.controls) place.append(buildControl(control));
  state.dateOrder = screen.dateOrder;
  applyScreen(screen.params);
  buildCompanies(screen.companies);
  const formats = document.getElementById("formato");
  for (const format of screen.formats) formats.append(element("option", { value: format.name }, format.caption));
  document.getElementById("tela").addEventListener("submit", print);
  document.getElementById("cancelar").addEventListener("click", () => call("/api/execucoes/" + state.run + "/cancelar", {}).then(showRun));
  document.body.dataset.pronto = "1";
}

start();
