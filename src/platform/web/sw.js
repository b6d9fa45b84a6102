// Keeps the game playable offline: the files of one build under one cache name, with the
// files this device fetched for itself (its pictures, the fallback faces its letters needed). A new build
// (a new name) is installed with all of those, and only then is the old copy dropped.
'use strict';

const CACHE = 'tables-gp-@VERSION@';
const FILES = @FILES@;
// An entry of the cache, not of the site: the device's own files, kept across builds.
const DEVICE = 'device-files.json';
const KEEPABLE = /^(?:[\w@-]+\.pack|fallback\/[\w@-]+\.(?:ttf|json))$/;

function deviceFiles(cache) {
    return cache.match(DEVICE).then(function (hit) {
        return hit ? hit.json() : [];
    });
}

function remember(cache, names) {
    return cache.put(DEVICE, new Response(JSON.stringify(names),
                                          { headers: { 'Content-Type': 'application/json' } }));
}

// Every device file an older copy of the game kept.
function keptBefore() {
    return caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name.startsWith('tables-gp-') && name !== CACHE;
        }).map(function (name) {
            return caches.open(name).then(deviceFiles);
        }));
    }).then(function (lists) {
        return Array.from(new Set([].concat.apply([], lists))).filter(function (name) {
            return KEEPABLE.test(name) && !FILES.includes(name);
        });
    });
}

// A file the new build no longer has is let go; any other failure fails the install, so
// the old copy stays.
function addDeviceFile(cache, name) {
    return fetch(name, { cache: 'no-cache' }).then(function (response) {
        if (response.ok) {
            return cache.put(name, response).then(function () {
                return name;
            });
        }
        if (response.status === 404) {
            return null;
        }
        throw new Error(name + ': ' + response.status);
    });
}

self.addEventListener('install', function (event) {
    event.waitUntil(Promise.all([caches.open(CACHE), keptBefore()]).then(function (both) {
        const cache = both[0];
        return cache.addAll(FILES).then(function () {
            return Promise.all(both[1].map(function (name) {
                return addDeviceFile(cache, name);
            }));
        }).then(function (added) {
            return remember(cache, added.filter(Boolean));
        });
    }).then(function () {
        return self.skipWaiting();
    }));
});

self.addEventListener('activate', function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name.startsWith('tables-gp-') && name !== CACHE;
        }).map(function (name) {
            return caches.delete(name);
        }));
    }).then(function () {
        return self.clients.claim();
    }));
});

// The page names each file it fetched for this device; one at a time, so the list of
// them keeps every name.
let keeping = Promise.resolve();
self.addEventListener('message', function (event) {
    const name = event.data && event.data.keep;
    if (typeof name !== 'string' || !KEEPABLE.test(name)) {
        return;
    }
    keeping = keeping.then(function () {
        return caches.open(CACHE).then(function (cache) {
            return cache.match(name).then(function (hit) {
                return hit || cache.add(name);
            }).then(function () {
                return deviceFiles(cache);
            }).then(function (names) {
                return names.includes(name) ? null : remember(cache, names.concat([name]));
            });
        });
    }).catch(function () {});
    event.waitUntil(keeping);
});

// From the cache first; what the network brings (a device's own pictures) is kept too.
self.addEventListener('fetch', function (event) {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
        return;
    }
    event.respondWith(caches.open(CACHE).then(function (cache) {
        return cache.match(request, { ignoreSearch: true }).then(function (hit) {
            return hit || fetch(request).then(function (response) {
                if (response.ok) {
                    cache.put(request, response.clone());
                }
                return response;
            });
        });
    }));
});
