// The page's service worker: keeps one build's files so the game plays offline after its first
// load. The build writes its version and files below (cmake/WebPage.cmake), so a new build is a
// new worker with a cache of its own, and the old cache goes once it takes over.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'basedefence-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('basedefence-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page from the network when there is one (so an update is seen), else as kept; the
// hashed files as kept, since their names change with their bytes.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match(request, { ignoreSearch: true })
      .then((kept) => kept || caches.match('./'))));
    return;
  }
  event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
});
