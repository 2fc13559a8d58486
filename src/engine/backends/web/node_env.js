// Prepended to the programs the web build runs under node (the tests and the headless game):
// they see the process environment as desktop programs do, and get a localStorage, which node
// lacks, held in memory for the run.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  if (typeof process === "object" && process.env) {
    for (var name in process.env) ENV[name] = process.env[name];
  }
  if (typeof globalThis.localStorage === "undefined") {
    var items = new Map();
    globalThis.localStorage = {
      get length() { return items.size; },
      key: function (i) { return i >= 0 && i < items.size ? Array.from(items.keys())[i] : null; },
      getItem: function (k) { k = String(k); return items.has(k) ? items.get(k) : null; },
      setItem: function (k, v) { items.set(String(k), String(v)); },
      removeItem: function (k) { items.delete(String(k)); },
      clear: function () { items.clear(); },
    };
  }
});
