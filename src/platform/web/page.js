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

    const statusLine = document.getElementById('status-line');
    const progress = document.getElementById('progress');
    function say(text) {
        statusLine.textContent = text;
        progress.hidden = true;
        status.hidden = !text;
    }

    // ---- loading: a bar of the bytes the start waits for (the code, the common files and
    // this device's pictures), as the build measured them
    const SIZES = @SIZES@;
    const waited = { 'tables-gp.wasm': 0, 'common.pack': 0, 'pictures@2x.pack': 0 };
    function showProgress() {
        let total = 0;
        let got = 0;
        for (const name in waited) {
            total += SIZES[name] || 0;
            got += Math.min(waited[name], SIZES[name] || 0);
        }
        progress.firstElementChild.style.width = (total ? 100 * got / total : 0) + '%';
    }
    // The response with its bytes counted as they arrive.
    function counted(name, response) {
        if (!response.body || !(name in waited) || typeof TransformStream === 'undefined') {
            return response;
        }
        const counter = new TransformStream({
            transform: function (chunk, controller) {
                waited[name] += chunk.byteLength;
                showProgress();
                controller.enqueue(chunk);
            },
        });
        return new Response(response.body.pipeThrough(counter), {
            status: response.status, statusText: response.statusText, headers: response.headers,
        });
    }

    // ---- the game's files: packages of [index length][index JSON][bytes]
    function fetchPackage(name) {
        return fetch(name).then(function (response) {
            if (!response.ok) {
                throw new Error(name + ': ' + response.status);
            }
            return counted(name, response).arrayBuffer();
        });
    }
    // The code compiles as it arrives, counted on the way.
    function instantiateWasm(imports, receive) {
        const name = 'tables-gp.wasm';
        fetch(name).then(function (response) {
            if (!response.ok) {
                throw new Error(name + ': ' + response.status);
            }
            return WebAssembly.instantiateStreaming(counted(name, response), imports);
        }).then(function (result) {
            receive(result.instance);
        }).catch(function (error) {
            say('The game could not load: ' + error.message);
        });
        return {};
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

    // ---- records: written back after every change, and when the page is hidden. What is
    // in memory stays whatever IndexedDB does; a write that fails (the site's data cleared,
    // the quota, an eviction) is said on screen and tried again until it goes through.
    const RETRY_MS = 10000;
    let syncing = false;
    let again = false;
    let queued = false;
    let failures = 0; // in a row
    let retry = 0;
    let askToKeepRecords = false;
    function keepRecords() {
        // Asked once a player is made: before that there is nothing worth the question.
        askToKeepRecords = false;
        if (navigator.storage && navigator.storage.persist) {
            navigator.storage.persisted().then(function (kept) {
                return kept || navigator.storage.persist();
            }).then(function (kept) {
                page.persisted = kept;
            }).catch(function () {});
        }
    }
    // A database closed under a transaction (the site's data cleared) may never answer.
    const ANSWER_MS = 5000;
    let attempt = 0;
    // Read at start, tried again a moment later if IndexedDB refuses (a clear of the site's
    // data still under way). Records that could not be read are never written over: what
    // is in IndexedDB may still be there for the next start.
    let unread = false;
    function readRecords(tries, then) {
        FS.syncfs(true, function (error) {
            if (!error) {
                then();
            } else if (tries > 1) {
                delete IDBFS.dbs[DATA];
                setTimeout(function () { readRecords(tries - 1, then); }, 500);
            } else {
                console.error('tables-gp: records not read: ' + error);
                unread = true;
                then();
            }
        });
    }
    // IDBFS hands a failed open on as no error and no entries; make it the error it is.
    function openFailuresSaid() {
        const remoteSet = IDBFS.getRemoteSet;
        IDBFS.getRemoteSet = function (mount, callback) {
            remoteSet(mount, function (error, entries) {
                callback(error || (entries ? null : new Error('IndexedDB would not open')),
                         entries);
            });
        };
    }
    function writeBack() {
        queued = false;
        if (unread) {
            if (++failures === 1) {
                Module._tgp_web_records_unsaved();
            }
            return;
        }
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        const mine = ++attempt;
        const stuck = setTimeout(function () {
            written(mine, new Error('IndexedDB does not answer'));
        }, ANSWER_MS);
        FS.syncfs(false, function (error) {
            clearTimeout(stuck);
            written(mine, error);
        });
    }
    function written(mine, error) {
        if (mine !== attempt || !syncing) {
            return; // a late answer to a write given up on
        }
        syncing = false;
        if (error) {
            console.error('tables-gp: records not saved: ' + error);
            // A cleared site closes the database under us: the next try, at once, opens it
            // anew and writes everything back. Said only when that fails too.
            delete IDBFS.dbs[DATA];
            if (++failures === 2) {
                Module._tgp_web_records_unsaved();
                Module._tgp_web_pump();
            }
            clearTimeout(retry);
            retry = setTimeout(writeBack, failures === 1 ? 0 : RETRY_MS);
        } else {
            failures = 0;
            page.saves = (page.saves || 0) + 1;
            if (askToKeepRecords) {
                keepRecords();
            }
        }
        if (again) {
            again = false;
            writeBack();
        }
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
    // It holds what the game's field holds, so a keyboard that edits whole words (autocorrect,
    // suggestions) sees them; each change reaches the game as the Backspaces and text that
    // turn the field's text into the input's. A word being composed stays in the input,
    // shown there, and goes to the game only once committed.
    let typing = false;
    let composing = false;
    let field = ''; // the game's field, as the game last said
    let focusAsked = false; // by the game, during the touch now going on
    function showInput(shown) {
        input.classList.toggle('composing', shown);
    }
    function sendEdits() {
        const was = Array.from(field);
        const now = Array.from(input.value);
        let same = 0;
        while (same < was.length && same < now.length && was[same] === now[same]) {
            same++;
        }
        if (same === was.length && same === now.length) {
            return;
        }
        for (let n = was.length; n > same; n--) {
            Module._tgp_web_backspace();
        }
        if (same < now.length) {
            Module.ccall('tgp_web_typed', null, ['string'], [now.slice(same).join('')]);
        }
        field = input.value;
        Module._tgp_web_pump(); // the game answers with fieldText
    }
    // What the field holds after the game's own rules (nine bytes at most).
    page.fieldText = function (text) {
        field = text;
        if (!composing && input.value !== text) {
            input.value = text;
            input.setSelectionRange(text.length, text.length);
        }
    };
    page.fieldShows = function () {
        return field;
    };
    page.placeInput = function (x, y, w, h) {
        const box = canvas.getBoundingClientRect();
        input.style.left = box.left + x + 'px';
        input.style.top = box.top + y + 'px';
        input.style.width = w + 'px';
        input.style.height = h + 'px';
        input.style.fontSize = Math.max(16, h * 0.6) + 'px'; // under 16 px a phone zooms in
    };
    page.focusInput = function (x, y, w, h) {
        page.placeInput(x, y, w, h);
        input.hidden = false;
        typing = true;
        focusAsked = true;
        input.focus({ preventScroll: true });
    };
    page.blurInput = function () {
        typing = false;
        composing = false;
        showInput(false);
        input.hidden = true;
        input.blur();
        if (field) {
            askToKeepRecords = true; // a name was made
        }
    };
    input.addEventListener('compositionstart', function () {
        composing = true;
        showInput(true);
    });
    input.addEventListener('compositionend', function () {
        composing = false;
        showInput(false);
        sendEdits();
    });
    input.addEventListener('input', function (event) {
        if (!composing && !event.isComposing) {
            sendEdits();
        }
    });
    input.addEventListener('keydown', function (event) {
        // Return during a composition only ends the word.
        if (event.key === 'Enter' && !event.isComposing) {
            event.preventDefault();
            sendEdits();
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
    }
    // The tap on the name field has just asked for the keyboard: touchend is a gesture every
    // phone browser accepts for opening it. Any other tap leaves a dismissed keyboard closed;
    // a tap on the field itself lands on the input, which opens it again.
    function gestureEnd() {
        if (focusAsked && typing && document.activeElement !== input) {
            input.focus({ preventScroll: true });
        }
        focusAsked = false;
    }
    // On the window, bubbling: SDL's own handlers on the canvas have queued the touch.
    for (const name of ['touchstart', 'touchend', 'mousedown', 'mouseup']) {
        window.addEventListener(name, function (event) {
            if (event.target === canvas) {
                gesture();
                if (name === 'touchend' || name === 'mouseup') {
                    gestureEnd();
                }
            }
        });
    }
    for (const name of ['touchend', 'pointerup', 'keydown']) {
        window.addEventListener(name, resumeAudio, true);
    }
    // What SDL queued from these is handled now, not when the resting loop next looks.
    for (const name of ['keydown', 'keyup', 'wheel']) {
        window.addEventListener(name, function () {
            if (page.started) {
                Module._tgp_web_pump();
            }
        });
    }
    document.addEventListener('visibilitychange', function () {
        if (page.started) {
            Module._tgp_web_pump();
        }
    });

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
    let frame = document.getElementById('help');
    // A frame navigated again adds an entry to the tab's history in WebKit, and Back would
    // then step back inside the frame instead of closing the help: each page comes in a
    // frame of its own, given its page before it joins the document.
    function replaceFrame(text) {
        const next = frame.cloneNode(false);
        next.removeAttribute('srcdoc');
        if (text) {
            next.srcdoc = text;
        }
        next.addEventListener('load', frameLoaded);
        frame.replaceWith(next);
        frame = next;
    }
    const FACES = ['Helvetica', 'Helvetica-Bold', 'Futura-Medium', 'Futura-CondensedExtraBold'];
    // The faces are the game's own copies, already in memory: not fetched a second time,
    // and there offline even before help was ever opened.
    let pageHead = null;
    function pageHeadOnce() {
        if (!pageHead) {
            // The files carry the faces' own names; the table maps the game's to them.
            const files = JSON.parse(FS.readFile('/assets/fonts/faces.json', { encoding: 'utf8' }));
            // The site named as well as 'self': Firefox takes a frame's srcdoc for no site.
            const site = location.origin;
            pageHead = '<meta http-equiv="Content-Security-Policy" content="default-src \'self\' ' +
                site + '; font-src blob:; style-src \'self\' ' + site + ' \'unsafe-inline\'"><style>' +
                FACES.map(function (face) {
                    const data = FS.readFile('/assets/fonts/' + (files[face] || face + '.otf'));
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
        replaceFrame(head.test(text) ? text.replace(head, function (tag) {
            return tag + pageHeadOnce();
        }) : pageHeadOnce() + text);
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
            replaceFrame('');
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
    function frameLoaded() {
        const doc = this.contentDocument;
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
    }

    // ---- the screen: the game fills what is visible, followed through rotations, the
    // address bar coming and going, split screen and window resizes, within a frame.
    let fitQueued = false;
    function fit() {
        fitQueued = false;
        const view = window.visualViewport;
        const w = view ? view.width : window.innerWidth;
        const h = view ? view.height : window.innerHeight;
        canvas.style.left = (view ? view.offsetLeft : 0) + 'px';
        canvas.style.top = (view ? view.offsetTop : 0) + 'px';
        if (page.started) {
            Module._tgp_web_fit(w, h);
        }
    }
    function queueFit() {
        if (!fitQueued) {
            fitQueued = true;
            requestAnimationFrame(fit);
        }
    }
    window.addEventListener('resize', queueFit);
    window.addEventListener('orientationchange', queueFit);
    if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', queueFit);
        window.visualViewport.addEventListener('scroll', queueFit);
    }
    page.viewport = function () {
        const view = window.visualViewport;
        return view ? [view.width, view.height] : [window.innerWidth, window.innerHeight];
    };

    // ---- Back (Android's gesture, the browser's button): the game keeps a history entry
    // of its own, and Back does what the screen's back or close control does. Only home
    // lets the page go. Forward onto the game's entry stays in the page.
    function armBack() {
        history.pushState({ tgp: true }, '');
    }
    // Forward onto the entry below the game's own, from the back-forward cache: guarded again.
    window.addEventListener('pageshow', function (event) {
        if (event.persisted && page.started && !(history.state && history.state.tgp)) {
            armBack();
        }
    });
    window.addEventListener('popstate', function (event) {
        if (event.state && event.state.tgp) {
            return;
        }
        if (page.started && Module._tgp_web_back()) {
            Module._tgp_web_pump();
            armBack();
        } else {
            history.back();
        }
    });

    // ---- a race keeps the screen on; the lock goes when it stops running and while the
    // page is hidden
    let racing = false;
    let screenLock = null; // the request's promise while one is held or asked for
    function holdScreen() {
        const want = racing && document.visibilityState === 'visible' && 'wakeLock' in navigator;
        if (want && !screenLock) {
            const asked = navigator.wakeLock.request('screen').catch(function () {
                return null;
            });
            screenLock = asked;
            asked.then(function (sentinel) {
                if (!sentinel) {
                    if (screenLock === asked) {
                        screenLock = null;
                    }
                    return;
                }
                page.screenHeld = true;
                sentinel.addEventListener('release', function () {
                    page.screenHeld = false;
                    if (screenLock === asked) {
                        screenLock = null;
                    }
                });
                if (screenLock !== asked) {
                    sentinel.release();
                }
            });
        } else if (!want && screenLock) {
            const held = screenLock;
            screenLock = null;
            held.then(function (sentinel) {
                return sentinel && sentinel.release();
            });
        }
    }
    document.addEventListener('visibilitychange', holdScreen);
    page.racing = function (on) {
        racing = on;
        holdScreen();
    };

    function keepForOffline() {
        if ('serviceWorker' in navigator) {
            navigator.serviceWorker.register('sw.js').catch(function (error) {
                console.error('tables-gp: no offline copy: ' + error);
            });
        }
    }
    // The worker keeps what this device fetched for itself (its pictures, the fallback
    // faces), also when it did not yet control the page when they came.
    function keepOffline(name) {
        if ('serviceWorker' in navigator) {
            navigator.serviceWorker.ready.then(function (registration) {
                registration.active.postMessage({ keep: name });
            });
        }
    }

    page.failed = function (why) {
        say('The game stopped: ' + why);
    };

    // Emoji in the device's own emoji face, as its keyboard shows them: a run of them drawn
    // by the browser, as tall as the game asks.
    const EMOJI_FACES = '"Apple Color Emoji", "Noto Color Emoji", "Segoe UI Emoji", sans-serif';
    let emojiCanvas = null;
    function emojiPen(height) {
        if (!emojiCanvas) {
            emojiCanvas = document.createElement('canvas');
        }
        const pen = emojiCanvas.getContext('2d', { willReadFrequently: true });
        pen.font = Math.round(height * 0.8) + 'px ' + EMOJI_FACES;
        return pen;
    }
    page.measureAround = function (text, height) {
        return Math.ceil(emojiPen(height).measureText(text).width);
    };
    page.drawAround = function (text, w, h, rgba) {
        emojiCanvas.width = w;
        emojiCanvas.height = h;
        const pen = emojiPen(h); // a canvas made anew forgets its pen
        pen.textBaseline = 'middle';
        pen.fillStyle = 'rgba(' + (rgba >>> 24) + ',' + ((rgba >>> 16) & 255) + ',' +
            ((rgba >>> 8) & 255) + ',' + (rgba & 255) / 255 + ')';
        pen.fillText(text, 0, h / 2);
        return pen.getImageData(0, 0, w, h).data;
    };

    // Faces for letters the game's own fonts lack (other scripts) are cut into
    // files of about half a megabyte: a letter fetches the one that has it, the first time
    // it is needed, and it is kept with the offline copy, so later starts have it at once.
    // The table says which file has which letters: per file, its name, whether it stands
    // behind bold text, and its letters as [gap, count] pairs.
    const FALLBACK = 'fallback/';
    let faceTable = null;
    const faceFiles = new Map(); // file -> its fetch, once asked for
    function faceTableOnce() {
        if (!faceTable) {
            faceTable = fetch(FALLBACK + 'faces.json').then(function (response) {
                if (!response.ok) {
                    throw new Error('faces.json: ' + response.status);
                }
                keepOffline(FALLBACK + 'faces.json');
                return response.json();
            }).then(function (files) {
                return files.map(function (file) {
                    const ranges = [];
                    let end = 0;
                    for (let i = 0; i + 1 < file.letters.length; i += 2) {
                        const first = end + file.letters[i];
                        end = first + file.letters[i + 1];
                        ranges.push([first, end]);
                    }
                    return { file: file.file, bold: file.bold, ranges: ranges };
                });
            }).catch(function (error) {
                faceTable = null;
                throw error;
            });
        }
        return faceTable;
    }
    // A bold text tries the bold faces first, as the game does.
    function faceFor(files, c, bold) {
        function holding(boldFace) {
            return function (face) {
                return face.bold === boldFace && face.ranges.some(function (r) {
                    return c >= r[0] && c < r[1];
                });
            };
        }
        return (bold && files.find(holding(true))) || files.find(holding(false));
    }
    function addFace(file, bytes) {
        FS.mkdirTree('/assets/fonts');
        FS.writeFile('/assets/fonts/' + file, new Uint8Array(bytes));
    }
    // One file of faces into the fonts folder, kept offline; forgotten if it fails, so that
    // a letter needing it asks again.
    function fetchFace(file) {
        const name = FALLBACK + file;
        const got = fetch(name).then(function (response) {
            if (!response.ok) {
                throw new Error(name + ': ' + response.status);
            }
            return response.arrayBuffer();
        }).then(function (bytes) {
            keepOffline(name);
            addFace(file, bytes);
            page.facesFetched = (page.facesFetched || []).concat([file]);
        }, function (error) {
            faceFiles.delete(file);
            throw error;
        });
        faceFiles.set(file, got);
        return got;
    }
    const asked = new Set(); // letters already looked up, bold ones as negative numbers
    page.letterMissing = function (c, bold) {
        const key = bold ? -c : c;
        if (asked.has(key)) {
            return;
        }
        asked.add(key);
        faceTableOnce().then(function (files) {
            const face = faceFor(files, c, !!bold);
            if (!face || faceFiles.has(face.file)) {
                return;
            }
            fetchFace(face.file).then(function () {
                Module._tgp_web_fallback_faces();
                Module._tgp_web_pump();
            }).catch(function (error) {
                console.error('tables-gp: no fallback face: ' + error.message);
                asked.delete(key);
            });
        }, function (error) {
            console.error('tables-gp: no fallback faces: ' + error.message);
            asked.delete(key);
        });
    };
    // The files a language's own texts need (the build read them from its catalogue):
    // fetched before the game starts in it, so that its first screen has every letter.
    const LANGUAGE_FACES = @LANGUAGE_FACES@;
    function languageFaces() {
        const code = Module.ccall('tgp_web_language', 'string', [], []);
        return Promise.all((LANGUAGE_FACES[code] || []).filter(function (file) {
            return !faceFiles.has(file);
        }).map(function (file) {
            // The game starts all the same; a letter that needs the file asks again.
            return fetchFace(file).catch(function (error) {
                console.error('tables-gp: no fallback face: ' + error.message);
            });
        }));
    }

    // The faces this device fetched before, from the offline copy: those of this build's
    // table (a file's name changes with its letters).
    function keptFallbackFaces() {
        if (!('caches' in window)) {
            return Promise.resolve();
        }
        const kept = new Map(); // file -> its request
        return caches.keys().then(function (names) {
            return Promise.all(names.filter(function (name) {
                return name.startsWith('tables-gp-');
            }).map(function (name) {
                return caches.open(name).then(function (cache) {
                    return cache.keys();
                }).then(function (requests) {
                    requests.forEach(function (request) {
                        const path = new URL(request.url).pathname;
                        if (path.includes('/' + FALLBACK) && path.endsWith('.ttf')) {
                            kept.set(path.substring(path.lastIndexOf('/') + 1), request);
                        }
                    });
                });
            }));
        }).then(function () {
            return kept.size ? faceTableOnce() : [];
        }).then(function (files) {
            return Promise.all(files.filter(function (face) {
                return kept.has(face.file) && !faceFiles.has(face.file);
            }).map(function (face) {
                const got = caches.match(kept.get(face.file)).then(function (response) {
                    return response.arrayBuffer();
                }).then(function (bytes) {
                    addFace(face.file, bytes);
                });
                faceFiles.set(face.file, got);
                return got;
            }));
        }).catch(function () {});
    }

    let common = null;
    let picturesSuffix = '';
    const languagesFetched = new Set(['en']);
    // A language's pictures with words, beside the English ones: only the device's own.
    function languagePictures(language) {
        return 'pictures-' + language + picturesSuffix + '.pack';
    }
    page.fetchPictures = function (suffix, language) {
        picturesSuffix = suffix;
        const pictures = 'pictures' + suffix + '.pack';
        delete waited['pictures@2x.pack']; // the likeliest, counted until main has chosen
        waited[pictures] = 0;
        const wanted = [pictures];
        if (language && !languagesFetched.has(language)) {
            languagesFetched.add(language);
            wanted.push(languagePictures(language));
            waited[wanted[1]] = 0;
        }
        showProgress();
        Promise.all([common].concat(wanted.map(fetchPackage)))
            .then(function (packages) {
                wanted.forEach(keepOffline);
                packages.forEach(unpack);
                return keptFallbackFaces();
            })
            .then(languageFaces)
            .then(function () {
                say('');
                page.facesAtStart = Array.from(faceFiles.keys());
                Module._tgp_web_start();
                page.started = performance.now();
                // Only now: what the worker keeps then comes from the browser's cache, not
                // a second time over the network beside the page's own downloads.
                keepForOffline();
                fit();
                if (!(history.state && history.state.tgp)) {
                    armBack();
                }
            })
            .catch(function (error) {
                say('The game could not load: ' + error.message);
            });
    };

    // A language chosen in the parents' corner: its pictures, for the screens opened once
    // they are in.
    page.fetchLanguage = function (language) {
        if (!language || languagesFetched.has(language)) {
            return;
        }
        languagesFetched.add(language);
        const name = languagePictures(language);
        fetchPackage(name).then(function (buffer) {
            unpack(buffer);
            keepOffline(name);
            Module._tgp_web_language_pictures();
        }).catch(function (error) {
            languagesFetched.delete(language);
            console.error(error.message);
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

    // The game's lines kept for a driver that cannot read the console (classic WebDriver).
    page.lines = [];
    function said(text) {
        if (page.lines.length < 5000) {
            page.lines.push(text);
        }
    }

    window.Module = {
        canvas: canvas,
        tgpPage: page,
        instantiateWasm: instantiateWasm,
        preRun: [function () {
            Module.addRunDependency('records');
            openFailuresSaid();
            FS.mkdir(DATA);
            FS.mount(IDBFS, {}, DATA);
            common = fetchPackage('common.pack');
            takeTab().then(function (ours) {
                if (!ours) {
                    say('Tables Grand Prix is already open in another tab.');
                    return;
                }
                readRecords(3, function () {
                    watchRecords();
                    Module.removeRunDependency('records');
                });
            });
        }],
        print: function (text) { said(text); console.log(text); },
        printErr: function (text) { said(text); console.error(text); },
    };

    document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
})();
