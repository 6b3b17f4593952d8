// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: it keeps the page, the program, its JavaScript, its data file and
// its pictures in a cache named after the build, answers from that cache first, and drops the
// caches of earlier builds once a new build is installed. scripts/web writes the build's name in.
'use strict';
var CACHE = 'veldo-@BUILD@';
var FILES = ['index.html', 'index.js', 'index.wasm', 'index.data', 'pictures.data',
             'index.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES).then(function() {
      // The folder's own address answers as index.html where the server allows it.
      return cache.add('./').catch(function() {});
    });
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('veldo-') === 0 && name !== CACHE;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's settings ride in its address (?profile=...): the cached page serves them all.
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, {ignoreSearch: true}).then(function(hit) {
      return hit || fetch(request);
    });
  }));
});
