// The page around the game: one tab at a time, the records folder kept in IndexedDB,
// the game's files fetched by variant, touch and sound as a phone expects, and the
// elements the game borrows from the page (the name input, alerts, new tabs).
'use strict';

(function () {
    const canvas = document.getElementById('canvas');
    const input = document.getElementById('type');
    const status = document.getElementById('status');
    const DATA = '/data';
    const page = {};

    function say(text) {
        status.textContent = text;
        status.hidden = !text;
    }

    // ---- the game's files: packages of [index length][index JSON][bytes]
    function fetchPackage(name) {
        return fetch(name).then(function (response) {
            if (!response.ok) {
                throw new Error(name + ': ' + response.status);
            }
            return response.arrayBuffer();
        });
    }

    function unpack(buffer) {
        const bytes = new Uint8Array(buffer);
        const indexLength = new DataView(buffer).getUint32(0, true);
        const index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + indexLength)));
        let at = 4 + indexLength;
        for (const file of index) {
            const path = '/assets/' + file.path;
            FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            FS.writeFile(path, bytes.subarray(at, at + file.size));
            at += file.size;
        }
    }

    // ---- records: written back after every change, and when the page is hidden
    let syncing = false;
    let again = false;
    let queued = false;
    function writeBack() {
        queued = false;
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        FS.syncfs(false, function (error) {
            syncing = false;
            if (error) {
                console.error('tables-gp: records not saved: ' + error);
            }
            page.saves = (page.saves || 0) + 1;
            if (again) {
                again = false;
                writeBack();
            }
        });
    }
    // After the task that changed the folder: by then the game has closed the file, so a
    // database commit goes out whole.
    function changed(path) {
        if (typeof path === 'string' && path.startsWith(DATA + '/') && !queued) {
            queued = true;
            setTimeout(writeBack, 0);
        }
    }
    // Whether records are still on their way to IndexedDB (tests wait for it).
    page.saving = function () {
        return syncing || queued || again;
    };
    function watchRecords() {
        const write = FS.write;
        FS.write = function (stream) {
            changed(stream.path);
            return write.apply(this, arguments);
        };
        for (const name of ['rename', 'unlink', 'truncate', 'rmdir']) {
            const original = FS[name];
            FS[name] = function (path) {
                changed(path);
                return original.apply(this, arguments);
            };
        }
        document.addEventListener('visibilitychange', function () {
            if (document.visibilityState === 'hidden') {
                writeBack();
            }
        });
        window.addEventListener('pagehide', writeBack);
    }

    // ---- typing: a real input element over the game's field, so a phone's keyboard opens.
    // It holds one space, so that a Backspace on an empty field still arrives as an edit.
    const KEEP = ' ';
    let typing = false;
    function resetInput() {
        input.value = KEEP;
        input.setSelectionRange(1, 1);
    }
    page.focusInput = function (x, y, w, h) {
        const box = canvas.getBoundingClientRect();
        input.style.left = box.left + x + 'px';
        input.style.top = box.top + y + 'px';
        input.style.width = w + 'px';
        input.style.height = h + 'px';
        input.style.fontSize = Math.max(16, h * 0.6) + 'px'; // under 16 px a phone zooms in
        input.hidden = false;
        typing = true;
        resetInput();
        input.focus({ preventScroll: true });
    };
    page.blurInput = function () {
        typing = false;
        input.hidden = true;
        input.blur();
    };
    input.addEventListener('input', function () {
        const value = input.value;
        if (value.length < KEEP.length) {
            Module._tgp_web_backspace();
        } else if (value !== KEEP) {
            const text = value.startsWith(KEEP) ? value.substring(KEEP.length) : value;
            Module.ccall('tgp_web_typed', null, ['string'], [text]);
        }
        resetInput();
        Module._tgp_web_pump();
    });
    input.addEventListener('keydown', function (event) {
        if (event.key === 'Enter') {
            event.preventDefault();
            Module._tgp_web_return();
            Module._tgp_web_pump();
        }
    });

    // ---- touch: handled at once inside the gesture, which also lets sound start
    function resumeAudio() {
        const sdl = Module.SDL2;
        if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') {
            sdl.audioContext.resume();
        }
    }
    function gesture() {
        if (Module._tgp_web_pump) {
            Module._tgp_web_pump();
        }
        // The tap on the name field has just asked for the keyboard: touchend is a gesture
        // every phone browser accepts for opening it.
        if (typing && document.activeElement !== input) {
            input.focus({ preventScroll: true });
        }
    }
    // On the window, bubbling: SDL's own handlers on the canvas have queued the touch.
    for (const name of ['touchstart', 'touchend', 'mousedown', 'mouseup']) {
        window.addEventListener(name, function (event) {
            if (event.target === canvas) {
                gesture();
            }
        });
    }
    for (const name of ['touchend', 'pointerup', 'keydown']) {
        window.addEventListener(name, resumeAudio, true);
    }

    // ---- what the game borrows from the page
    page.openInNewTab = function (address) {
        window.open(address, '_blank', 'noopener,noreferrer');
    };
    page.download = function (path) {
        const link = document.createElement('a');
        const type = path.endsWith('.csv') ? 'text/csv' : 'application/octet-stream';
        link.href = URL.createObjectURL(new Blob([FS.readFile(path)], { type: type }));
        link.download = path.substring(path.lastIndexOf('/') + 1);
        link.click();
        // Kept a while: some browsers read the file only after the click has returned.
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    };
    // A file the player chooses, copied into the game's folders; answered as alert id is.
    page.pickFile = function (id, into) {
        const input = document.createElement('input');
        input.type = 'file';
        input.addEventListener('change', function () {
            const file = input.files && input.files[0];
            if (!file) {
                Module._tgp_web_alert(id, 0);
                return;
            }
            file.arrayBuffer().then(function (bytes) {
                FS.writeFile(into, new Uint8Array(bytes));
                Module._tgp_web_alert(id, 1);
            }, function () {
                Module._tgp_web_alert(id, 0);
            });
        });
        input.click();
    };
    page.showAlert = function (id, title, message, buttons) {
        const dialog = document.getElementById('alert');
        dialog.querySelector('h2').textContent = title;
        dialog.querySelector('p').textContent = message;
        const row = dialog.querySelector('div');
        row.replaceChildren();
        buttons.forEach(function (label, i) {
            const button = document.createElement('button');
            button.textContent = label;
            button.addEventListener('click', function () {
                dialog.hidden = true;
                Module._tgp_web_alert(id, i + 1);
            });
            row.appendChild(button);
        });
        dialog.hidden = false;
    };
    // ---- help pages, shown by the browser in a sandboxed frame (no scripts); links go
    // to the game, which loads its own pages only.
    const frame = document.getElementById('help');
    const FACES = ['Helvetica', 'Helvetica-Bold', 'Futura-Medium', 'Futura-CondensedExtraBold'];
    // The faces are the game's own copies, already in memory: not fetched a second time,
    // and there offline even before help was ever opened.
    let pageHead = null;
    function pageHeadOnce() {
        if (!pageHead) {
            pageHead = '<meta http-equiv="Content-Security-Policy" content="default-src \'self\'; ' +
                'font-src blob:; style-src \'self\' \'unsafe-inline\'"><style>' +
                FACES.map(function (face) {
                    const data = FS.readFile('/assets/fonts/' + face + '.otf');
                    const url = URL.createObjectURL(new Blob([data], { type: 'font/otf' }));
                    return '@font-face { font-family: ' + face + '; src: url("' + url + '"); }';
                }).join('\n') + '</style>';
        }
        return pageHead;
    }
    let frameView = 0;
    page.showPage = function (view, text) {
        frameView = view;
        const head = /<head[^>]*>/i;
        frame.srcdoc = head.test(text) ? text.replace(head, function (tag) {
            return tag + pageHeadOnce();
        }) : pageHeadOnce() + text;
    };
    page.placePage = function (view, x, y, w, h, alpha) {
        if (view !== frameView) {
            return;
        }
        const box = canvas.getBoundingClientRect();
        frame.style.left = box.left + x + 'px';
        frame.style.top = box.top + y + 'px';
        frame.style.width = w + 'px';
        frame.style.height = h + 'px';
        frame.style.opacity = alpha;
        frame.style.display = alpha > 0 ? 'block' : 'none';
    };
    page.hidePage = function (view) {
        if (view === frameView) {
            frameView = 0;
            frame.style.display = 'none';
            frame.srcdoc = '';
        }
    };
    page.pageHeight = function (view) {
        const doc = view === frameView && frame.contentDocument;
        return doc && doc.documentElement ? doc.documentElement.scrollHeight : 0;
    };
    page.scrollPage = function (view, y) {
        if (view === frameView && frame.contentWindow) {
            frame.contentWindow.scrollTo(0, y);
        }
    };
    frame.addEventListener('load', function () {
        const doc = frame.contentDocument;
        if (!doc) {
            return;
        }
        doc.addEventListener('click', function (event) {
            const link = event.target.closest && event.target.closest('a[href]');
            if (!link) {
                return;
            }
            event.preventDefault();
            Module.ccall('tgp_web_page_link', null, ['number', 'string'],
                         [frameView, link.getAttribute('href')]);
            Module._tgp_web_pump();
        }, true);
    });

    page.failed = function (why) {
        say('The game stopped: ' + why);
    };

    // Faces for letters the game's own fonts lack are large: fetched the first time a
    // letter needs them, then kept with the offline copy, so later starts have them at once.
    const FALLBACK_FACES = 'fallback-fonts.pack';
    let fallbackFaces = null;
    page.fetchFallbackFaces = function () {
        if (fallbackFaces) {
            return;
        }
        fallbackFaces = fetchPackage(FALLBACK_FACES).then(function (buffer) {
            unpack(buffer);
            Module._tgp_web_fallback_faces();
        }).catch(function (error) {
            console.error('tables-gp: no fallback faces: ' + error.message);
            fallbackFaces = null;
        });
    };
    function keptFallbackFaces() {
        const kept = 'caches' in window ? caches.match(FALLBACK_FACES) : Promise.resolve(null);
        return kept.then(function (response) {
            if (!response) {
                return null;
            }
            fallbackFaces = Promise.resolve();
            return response.arrayBuffer();
        }).catch(function () {
            return null;
        });
    }

    let common = null;
    page.fetchPictures = function (suffix) {
        Promise.all([common, fetchPackage('pictures' + suffix + '.pack'), keptFallbackFaces()])
            .then(function (packages) {
                packages.filter(Boolean).forEach(unpack);
                say('');
                Module._tgp_web_start();
                page.started = performance.now();
            })
            .catch(function (error) {
                say('The game could not load: ' + error.message);
            });
    };

    // The game's own folders outlive the page in IndexedDB; a second tab would write over
    // the first's records, so it is told instead.
    function takeTab() {
        return new Promise(function (resolve) {
            if (!navigator.locks) {
                resolve(true);
                return;
            }
            navigator.locks.request('tables-gp', { ifAvailable: true }, function (lock) {
                resolve(lock !== null);
                // Held until this tab closes.
                return lock ? new Promise(function () {}) : null;
            });
        });
    }

    window.Module = {
        canvas: canvas,
        tgpPage: page,
        preRun: [function () {
            Module.addRunDependency('records');
            FS.mkdir(DATA);
            FS.mount(IDBFS, {}, DATA);
            common = fetchPackage('common.pack');
            takeTab().then(function (ours) {
                if (!ours) {
                    say('Tables Grand Prix is already open in another tab.');
                    return;
                }
                FS.syncfs(true, function (error) {
                    if (error) {
                        console.error('tables-gp: records not read: ' + error);
                    }
                    watchRecords();
                    Module.removeRunDependency('records');
                });
            });
        }],
        print: function (text) { console.log(text); },
        printErr: function (text) { console.error(text); },
    };

    document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('sw.js').catch(function (error) {
            console.error('tables-gp: no offline copy: ' + error);
        });
    }
})();
