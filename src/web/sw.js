// The game's service worker: it keeps every file of one build, so that after
// the first visit the game starts and plays with no network. The build step
// (offline.py) puts the build's key and its file list in the two lines
// below; a new build has a new key and its own cache, and replaces the old
// one whole: its worker fetches every file, then waits while a page of the
// old build plays, and takes over when none is left or when a page at its
// start asks it to (offline.js); only then is the old cache dropped. No page
// is ever served files of two builds.
var BUILD = '@BUILD@';
var FILES = ['@FILES@'];
var CACHE = 'crossroads-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own cache: files of two builds never mix.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }));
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

// A page at its start, which loses nothing by starting again, lets the new
// build take over.
self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});
