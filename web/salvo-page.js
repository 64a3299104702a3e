// The page around the game: downloads the game with a bar that says how far, starts salvo.js
// with the arguments the desktop takes, keeps the browser's own handling of the mouse and the
// fingers out of the game, gives a touch screen the keys it lacks, and offers the recording at
// the end.
// With ?host it opens straight into hosting a match against a friend, with ?join=CODE into
// joining theirs, through the match server of the page's own site (salvo-server --site).
// With ?replay=URL it replays that recording (one of the page's own site) with salvo-headless
// instead, in a worker, and shows the verdict.
'use strict';

const kRecording = '/salvo-match.txt';
const params = new URLSearchParams(location.search);
const replayUrl = params.get('replay');
const hostAtStart = params.has('host');
const joinAtStart = params.get('join');
// As the page names it: an address can be as long as its maker likes.
const replayName =
    replayUrl && replayUrl.length > 80 ? replayUrl.slice(0, 80) + '\u2026' : replayUrl;

const canvas = document.getElementById('canvas');
const statusLine = document.getElementById('status');
const notice = document.getElementById('notice');
const noticeText = document.getElementById('notice-text');
const progress = document.getElementById('progress');
const progressDone = document.getElementById('progress-done');
const warning = document.getElementById('warning');

/// What the tests read: the page's state, the passes per second of the game, the replay's
/// verdict.
const salvoPage = {
    state: 'loading',  // loading, running, ended, failed
    exitCode: null,
    passesPerSecond: null,
    output: [],
    recording: null,
    recordings: {},     // every recording of the run by its name: the network matches besides
    code: null,         // the code of the match the page hosts
    filesSaved: false,  // the player's files written to the browser's storage since the end
    lines: [],          // what the page said under the game (warn)
    loading: [],        // what the loading said, in order: {what, bytes, total, ms}
};
window.salvoPage = salvoPage;

function show(text) {
    noticeText.textContent = text;
    notice.hidden = !text;
    progress.hidden = true;
}

/// The loading's line and bar: `what` is being done, `bytes` of `total` are here.
function showLoading(what, bytes, total) {
    const megabytes = n => (n / 1e6).toFixed(1);
    noticeText.textContent = total ? what + ' ' + megabytes(bytes) + ' of ' + megabytes(total) +
                                         ' MB' : what;
    notice.hidden = false;
    progress.hidden = !total;
    if (total) progressDone.style.width = Math.min(100, 100 * bytes / total).toFixed(1) + '%';
    salvoPage.loading.push({what, bytes, total, ms: Math.round(performance.now())});
}

function print(text) {
    salvoPage.output.push(text);
    console.log(text);
    heardFromGame(text);
}

/// A line for the player under the game (and on the console): what went wrong around it.
function warn(text) {
    print('salvo: ' + text);
    salvoPage.lines.push(text);
    warning.textContent = text;
    warning.hidden = false;
}

// ---- the player's files -------------------------------------------------------------------

// The settings and the match history, where the game keeps them as on the desktop (under the
// home folder's .config and .local/share), live in the browser's IndexedDB between visits
// (salvo-storage.js): read before the game starts, written beside it a moment after the game
// writes them. The game never waits for the browser's storage.
const kPlayersFolders = ['/home/web_user/.config', '/home/web_user/.local/share'];

// ---- the game ----------------------------------------------------------------------------

/// The run's recordings: the file the page names, then the network matches played after the
/// first match of the run, which the game numbers (salvo-match-2.txt, -3 ...).
function offerRecording() {
    const link = document.getElementById('download');
    const base = kRecording.slice(1, -'.txt'.length);
    for (let number = 1;; ++number) {
        const name = number === 1 ? kRecording : '/' + base + '-' + number + '.txt';
        let text;
        try {
            text = FS.readFile(name, {encoding: 'utf8'});
        } catch (e) {
            if (number === 1) continue;  // none of the game's own: a run that began networked
            return;
        }
        salvoPage.recordings[name.slice(1)] = text;
        if (salvoPage.recording === null) salvoPage.recording = text;
        const offered = number === 1 ? link : link.cloneNode(false);
        offered.id = number === 1 ? 'download' : 'download-' + number;
        offered.download = name.slice(1);
        offered.textContent = number === 1 ? 'Download the recording' :
                                             'Download match ' + number;
        offered.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
        offered.hidden = false;
        if (number !== 1) link.parentNode.insertBefore(offered, link.nextSibling);
    }
}

function ended(code) {
    salvoPage.exitCode = code;
    salvoPage.state = code === 0 ? 'ended' : 'failed';
    statusLine.textContent = '';  // no passes any more
    if (document.fullscreenElement) document.exitFullscreen();
    if (code === 0) offerRecording();
    PlayersFiles.save().then(() => { salvoPage.filesSaved = true; }, () => {});
    show(code === 0 ? 'The match is over.' : 'The game stopped: ' + salvoPage.output.slice(-1));
    document.getElementById('again').hidden = false;
}

/// Counts the game's passes once a second: the game counts its flips, one a pass, in
/// Module.salvoFlips. Between matches the game does not flip, and the line says nothing.
function countPasses() {
    let last = performance.now(), flips = 0;
    const timer = setInterval(() => {
        const now = performance.now();
        const counted = window.Module.salvoFlips || 0;
        if (salvoPage.firstFrameMs === undefined && counted > 0) salvoPage.firstFrameMs = now;
        salvoPage.passesPerSecond = (counted - flips) * 1000 / (now - last);
        flips = counted;
        last = now;
        if (salvoPage.state !== 'running') {
            clearInterval(timer);
            statusLine.textContent = '';
            return;
        }
        statusLine.textContent = salvoPage.passesPerSecond > 0 ?
            salvoPage.passesPerSecond.toFixed(1) + ' passes/s' : '';
    }, 1000);
    // The title's first frame, soon after the start: the tests measure the time to it.
    const firstFrame = () => {
        if (salvoPage.firstFrameMs !== undefined) return;
        if (window.Module.salvoFlips > 0)
            salvoPage.firstFrameMs = performance.now();
        else if (salvoPage.state === 'running')
            requestAnimationFrame(firstFrame);
    };
    requestAnimationFrame(firstFrame);
}

/// The files the build lists with their sizes and the site's version (salvo-files.json);
/// null when the list cannot be had (the bar then counts without a total).
async function fileList() {
    try {
        const response = await fetch('salvo-files.json', {cache: 'no-cache'});
        return response.ok ? await response.json() : null;
    } catch (e) {
        return null;
    }
}

/// Reads `body` to its end, telling `counted` each piece's bytes as it arrives.
async function readAll(body, counted) {
    const reader = body.getReader();
    const pieces = [];
    let size = 0;
    for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        pieces.push(value);
        size += value.length;
        counted(value.length);
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
        whole.set(piece, at);
        at += piece.length;
    }
    return whole.buffer;
}

async function fetchOk(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    return response;
}

/// The game's program and its pictures, sounds and song, with the bar moving; the program
/// compiles as it arrives. Resolves to {program, wasm, data, list}.
async function loadGame() {
    let total = 0, bytes = 0, compiled = false;
    const say = () => showLoading(compiled ? 'Downloading the pictures and sounds:' :
                                             'Downloading and compiling the game:',
                                  bytes, Math.max(total, bytes));
    const counted = n => {
        bytes += n;
        say();
    };
    // The sizes come beside the downloads, for the bar's whole.
    const listed = fileList().then(list => {
        const sizes = list && list.files ? list.files : {};
        total = (sizes['salvo.wasm'] || 0) + (sizes['salvo.data'] || 0);
        say();
        return list;
    });
    say();
    const program = fetchOk('salvo.wasm').then(async response => {
        // One copy of the stream compiles, the other is counted and kept for the next visit.
        const [compiling, counting] = response.body.tee();
        const headers = {'Content-Type': 'application/wasm'};
        const [module, wasm] = await Promise.all([
            WebAssembly.compileStreaming(new Response(compiling, {headers})),
            readAll(counting, counted)]);
        compiled = true;
        return {module, wasm};
    });
    const data = fetchOk('salvo.data').then(response => readAll(response.body, counted));
    const [{module, wasm}, package_, list] = await Promise.all([program, data, listed]);
    showLoading('Starting the game\u2026');
    return {program: module, wasm, data: package_, list};
}

/// What the page downloaded goes into the cache of its version, where the service worker
/// finds it instead of downloading it a second time; then the worker is registered.
async function keepForNextVisit(list, downloaded) {
    try {
        if (list && list.version && 'caches' in window && 'serviceWorker' in navigator &&
            !navigator.serviceWorker.controller) {
            const cache = await caches.open('salvo-' + list.version);
            await Promise.all(Object.entries(downloaded).map(([name, bytes]) => cache.put(
                name, new Response(bytes, {headers: {'Content-Type': name.endsWith('.wasm') ?
                    'application/wasm' : 'application/octet-stream'}}))));
        }
    } catch (e) {
        print('salvo: the files cannot be kept for the next visit: ' + e);
    }
    registerWorker();
}

function startGame() {
    loadGame().then(({program, wasm, data, list}) => {
        runGame(program, data);
        // Beside the game's start: the cache takes a moment to write.
        keepForNextVisit(list, {'salvo.wasm': wasm, 'salvo.data': data});
    }, e => {
        salvoPage.state = 'failed';
        show('Cannot load the game: ' + e.message);
    });
}

/// The game's arguments: the recording, the page's own site as the match server, and the
/// match to host or join that the address names.
function gameArguments() {
    const args = ['--window', '--record', kRecording];
    const server = siteServer();
    if (server) args.push('--server', server);
    if (joinAtStart)
        args.push('--join', codeOf(joinAtStart));
    else if (hostAtStart)
        args.push('--host');
    return args;
}

function runGame(program, data) {
    window.Module = {
        canvas,
        arguments: gameArguments(),
        // What the page downloaded: the program compiled, the package of files.
        instantiateWasm: (imports, received) => {
            WebAssembly.instantiate(program, imports).then(instance => received(instance, program),
                                                           e => ended(-1));
            return {};
        },
        getPreloadedPackage: () => data,
        preRun: [() => {
            ENV.SDL_VIDEODRIVER = 'emscripten';
            ENV.SALVO_NO_MESSAGE_BOX = '1';  // the page says it, not an alert
            // A test may name the length of a match (only the test build of the game reads it).
            if (window.salvoMatchSeconds) ENV.SALVO_MATCH_SECONDS = String(window.salvoMatchSeconds);
            addRunDependency('players-files');
            PlayersFiles.load(kPlayersFolders, warn)
                .catch(e => warn('the settings and history cannot be kept: ' + e))
                .then(() => removeRunDependency('players-files'));
        }],
        onRuntimeInitialized: () => {
            salvoPage.state = 'running';
            show('');
            countPasses();
            soundButton.hidden = false;
            placeSoundWords();
        },
        print,
        printErr: print,
        // Host and Join are the title's: shown while it is on the screen (salvo.css).
        onTitle: shown => document.body.classList.toggle('on-title', shown),
        onExit: ended,
        onAbort: () => ended(-1),
    };
    loadScripts(['salvo-data.js', 'salvo.js']);
}

// ---- matches against a friend -------------------------------------------------------------

/// The match server of the page's own site: salvo-server serves the page and its matches on
/// one port (wss:// behind a TLS proxy when the page is https). None for a page from a file.
function siteServer() {
    if (location.protocol !== 'http:' && location.protocol !== 'https:') return null;
    const secure = location.protocol === 'https:';
    return (secure ? 'wss://' : 'ws://') + location.hostname + ':' +
           (location.port || (secure ? '443' : '80')) + '/play';
}

/// The code in what the player pasted: a code, or a link to the page with ?join=CODE. The game
/// reads the code itself and says when it is none.
function codeOf(text) {
    text = text.trim();
    try {
        const url = new URL(text);
        const code = url.searchParams.get('join');
        if (code) return code;
    } catch (e) {
    }
    return text;
}

/// The link a friend follows to join the match `code`.
function inviteLink(code) {
    return location.origin + location.pathname + '?join=' + encodeURIComponent(code);
}

const invite = document.getElementById('invite');
const inviteField = document.getElementById('invite-link');
const joinForm = document.getElementById('join-form');
const joinCode = document.getElementById('join-code');

/// What the game says of its matches with a friend (on its error output, as on the desktop):
/// the code of the hosted match brings up its link; the match's start puts it away.
function heardFromGame(text) {
    const code = /^salvo: the code of your match: (\S+)$/.exec(text);
    if (code) {
        salvoPage.code = code[1];
        inviteField.value = inviteLink(code[1]);
        invite.hidden = false;
        document.getElementById('copied').hidden = true;
        return;
    }
    if (/^salvo: recording the match in /.test(text) || /^salvo: .*: you (win|lose)$/.test(text))
        invite.hidden = true;
}

// Keys typed into the page's fields are the field's: the game (SDL listens on the window) would
// take them and keep the letters from the field.
for (const type of ['keydown', 'keypress', 'keyup']) {
    window.addEventListener(type, e => {
        if (e.target instanceof HTMLInputElement) e.stopImmediatePropagation();
    }, true);
}

document.getElementById('copy').addEventListener('click', () => {
    inviteField.select();
    const copied = () => { document.getElementById('copied').hidden = false; };
    if (navigator.clipboard)
        navigator.clipboard.writeText(inviteField.value).then(copied, () => {});
    canvas.focus();
});

/// Host and Join on a touch screen: a page of the site that opens into the match, as the
/// link does (the game on its title is left for it).
document.getElementById('host').addEventListener('click', () => {
    location.search = '?host';
});
document.getElementById('join').addEventListener('click', () => {
    joinForm.hidden = false;
    joinCode.focus();
});
document.getElementById('join-cancel').addEventListener('click', () => {
    joinForm.hidden = true;
    canvas.focus();
});
joinForm.addEventListener('submit', e => {
    e.preventDefault();
    const code = codeOf(joinCode.value);
    if (code) location.search = '?join=' + encodeURIComponent(code);
});

// ---- a recording replayed ------------------------------------------------------------------

/// The recording's address, when the page's own site serves it; null otherwise. Another site's
/// recording could say anything in the page's name, and its server would learn who watches.
function ownAddress(text) {
    let url;
    try {
        url = new URL(text, location.href);
    } catch (e) {
        return null;
    }
    return url.origin === location.origin ? url : null;
}

function replayFailed(text) {
    if (salvoPage.state === 'ended' || salvoPage.state === 'failed') return;
    salvoPage.state = 'failed';
    print('salvo: ' + text);
    show(text);
}

/// Replays the recording in a worker (salvo-replay-worker.js): the page's thread only shows
/// what the replayer says.
function startReplay() {
    const url = ownAddress(replayUrl);
    if (!url) {
        replayFailed('Refused to replay ' + replayName + ': the page replays recordings of its ' +
                     'own site (' + location.origin + ') only');
        return;
    }
    show('Replaying ' + replayName + '\u2026');
    const worker = new Worker('salvo-replay-worker.js');
    const stop = text => {
        worker.terminate();
        replayFailed('The replay of ' + replayName + ' failed: ' + text);
    };
    worker.onmessage = ({data}) => {
        switch (data.kind) {
            case 'print':
                print(data.text);
                break;
            case 'started':
                salvoPage.state = 'running';
                break;
            case 'exit':
                worker.terminate();
                salvoPage.exitCode = data.code;
                salvoPage.state = data.code === 0 ? 'ended' : 'failed';
                show(salvoPage.output.slice(-1)[0] ||
                     'The replayer ended with status ' + data.code);
                break;
            case 'failed':
                stop(data.text);
                break;
        }
    };
    // The worker's script missing, or anything its scripts did not catch.
    worker.onerror = e => {
        e.preventDefault();
        stop(e.message || 'the replayer did not load');
    };
    worker.postMessage({url: url.href});
}

function loadScripts(names) {
    const next = names.shift();
    if (!next) return;
    const script = document.createElement('script');
    script.src = next;
    script.onload = () => loadScripts(names);
    script.onerror = () => {
        salvoPage.state = 'failed';
        show('Cannot load ' + next);
    };
    document.body.appendChild(script);
}

// ---- the browser's handling kept out of the game -------------------------------------------

/// A touch screen as the first way to point (a phone, a tablet; not a laptop with a mouse
/// that also takes touches): the page shows the buttons for the keys and the gestures' line,
/// and lays the picture out for it (salvo.css, body.touch). Fingers play on any screen.
const touchScreen = matchMedia('(pointer: coarse)').matches;
document.body.classList.toggle('touch', touchScreen);

// The right button sends robots; the browser's menu must not open over the game.
document.addEventListener('contextmenu', e => e.preventDefault());

/// Fullscreen: the whole page, and (with a mouse) the pointer held inside so that edge
/// scrolling works.
function toggleFullscreen() {
    if (document.fullscreenElement) {
        document.exitFullscreen();
        return;
    }
    document.documentElement.requestFullscreen().then(() => {
        if (!touchScreen) canvas.requestPointerLock();
    }, () => {});
}
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && document.pointerLockElement) document.exitPointerLock();
    canvas.focus();
});
canvas.addEventListener('mousedown', () => {
    if (document.fullscreenElement && !document.pointerLockElement && !touchScreen)
        canvas.requestPointerLock();
    canvas.focus();
});
// Alt+Enter, the desktop's key between fullscreen and a window, is the page's fullscreen
// here: taken before SDL sees it, whose own fullscreen of the canvas leaves it enlarged.
window.addEventListener('keydown', e => {
    if (!e.altKey || (e.key !== 'Enter' && e.code !== 'Enter' && e.code !== 'NumpadEnter')) return;
    e.stopImmediatePropagation();
    e.preventDefault();
    if (!e.repeat) toggleFullscreen();
}, true);

// SDL reads the canvas's size when the window is resized; a layout that changes the canvas
// alone (the bar under it growing, a phone turned, a line shown) must be told it too, or the
// picture would be drawn at the old size and squashed into the new one.
new ResizeObserver(() => {
    window.dispatchEvent(new Event('resize'));
    placeSoundWords();
}).observe(canvas);

/// The keys a touch screen lacks, pressed as a keyboard would: the game gets the same key
/// notifications, so a recording cannot tell them apart.
const kKeys = {
    space: {key: ' ', code: 'Space', keyCode: 32},
    p: {key: 'p', code: 'KeyP', keyCode: 80},
    m: {key: 'm', code: 'KeyM', keyCode: 77},
    minus: {key: '-', code: 'Minus', keyCode: 189},
    plus: {key: '+', code: 'NumpadAdd', keyCode: 107, location: 3},
};
function pressKey(name) {
    const key = kKeys[name];
    for (const type of ['keydown', 'keyup']) {
        const event = new KeyboardEvent(type, {key: key.key, code: key.code,
                                               location: key.location || 0, bubbles: true});
        // The constructor leaves the legacy codes at 0; SDL reads them.
        Object.defineProperty(event, 'keyCode', {get: () => key.keyCode});
        Object.defineProperty(event, 'which', {get: () => key.keyCode});
        window.dispatchEvent(event);
    }
}
for (const button of document.querySelectorAll('#keys button[data-key]')) {
    button.addEventListener('click', () => {
        pressKey(button.dataset.key);
        button.blur();
    });
}

// The first click starts the sound: SDL resumes its AudioContext on the first press of a
// button or key anywhere in the page. The click lands on this button, not on the game.
const soundButton = document.getElementById('sound');
const soundWords = document.getElementById('sound-words');
soundButton.addEventListener('click', () => {
    soundButton.hidden = true;
    canvas.focus();
});
if (touchScreen) soundWords.textContent = 'Tap to start the sound';

/// The words go where the title picture has none: between its subtitle and its keys' box,
/// at game pixel (320, 288), wherever the picture stands in the canvas.
function placeSoundWords() {
    const width = canvas.clientWidth, height = canvas.clientHeight;
    if (!width || !height) return;
    const pictureHeight = Math.min(height, width * 3 / 4);
    const top = (height - pictureHeight) / 2;
    soundWords.style.left = (width / 2) + 'px';
    soundWords.style.top = (top + pictureHeight * 288 / 480) + 'px';
    soundWords.style.fontSize = Math.max(11, pictureHeight * 18 / 480).toFixed(1) + 'px';
}

// A code is good for one match: play again after joining is the page without it.
document.getElementById('again').addEventListener('click', () => {
    if (joinAtStart)
        location.assign(location.pathname);
    else
        location.reload();
});

/// The site's files kept by the browser for the next visit, which then needs no network
/// (salvo-sw.js); a browser without service workers, or a file:// page, loads them each time.
function registerWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('salvo-sw.js').catch(
        e => print('salvo: the files cannot be kept for the next visit: ' + e));
}

if (replayUrl) {
    startReplay();
    registerWorker();
} else
    startGame();
