// The page's service worker. It keeps the files the editor starts with, as they
// were when the site was built, and answers with them without asking the server:
// a later visit waits for no round trip, and the page opens with the server
// stopped. The site build writes the version and the list below (finish_site.mjs);
// a change to any of the files gives a new version. The browser checks this script
// on each visit and installs a changed one, which keeps the new files and answers
// from the next visit on. Every other request goes to the server as before.
"use strict";

const kVersion = "@version@";
const kFiles = ["@files@"];
const kPrefix = "chromaforger-";
const kCache = `${kPrefix}${kVersion}`;

// The address a request is kept under: the folder's page is its index.html, and
// the page's query (?rom=NAME) names no other file.
function keptAddress(url) {
  const address = new URL(url);
  address.search = "";
  address.hash = "";
  if (address.pathname.endsWith("/")) address.pathname += "index.html";
  return address.href;
}

const kKept = new Set(kFiles.map((name) => keptAddress(new URL(name, self.location.href))));

// Keeps the files, validated against the server's copies so that unchanged ones
// come as 304s; the folder's page also under the folder's own address, for the
// routes below.
async function keepFiles() {
  const cache = await caches.open(kCache);
  await cache.addAll(kFiles.map((name) => new Request(name, { cache: "no-cache" })));
  const scope = self.registration.scope;
  await cache.put(scope, await cache.match(keptAddress(scope)));
}

// Where the browser takes routes, it answers the page without a query and the
// files it loads from the copies by itself, without this script: a stopped worker
// would cost a later visit its start. The rest comes through the fetch handler.
function addRoutes(event) {
  if (!event.addRoutes) return Promise.resolve();
  const scope = new URL(self.registration.scope);
  const paths = [scope.pathname, ...kFiles.map((name) => new URL(name, scope).pathname)];
  return event.addRoutes(
    paths.map((pathname) => ({
      condition: { urlPattern: new URLPattern({ pathname, search: "" }) },
      source: { cacheName: kCache },
    })),
  );
}

self.addEventListener("install", (event) => {
  event.waitUntil(Promise.all([keepFiles(), addRoutes(event)]).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache).map((name) => caches.delete(name))),
      ),
  );
});

self.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET") return;
  const address = keptAddress(request.url);
  if (!kKept.has(address)) return;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(address, { ignoreVary: true }))
      .then((kept) => kept || fetch(request)),
  );
});
