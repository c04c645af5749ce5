// The game's service worker: it keeps every file of one build, so that after
// the first visit the game starts and plays with no network. The build step
// (offline.py) puts the build's key and its file list in the two lines
// below; a new build has a new key, its own cache, and replaces the old one
// whole: the old cache is dropped once the new one holds every file.
var BUILD = '@BUILD@';
var FILES = ['@FILES@'];
var CACHE = 'crossroads-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own cache: files of two builds never mix.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('crossroads-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// Every file from this build's cache; the page itself whatever its query
// (?scene=...); anything the build does not have goes to the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var page = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? 'index.html' : request, { ignoreSearch: page }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});

// The page asks which build it runs on.
self.addEventListener('message', function (event) {
  if (event.data === 'build' && event.source) event.source.postMessage({ build: BUILD });
});
