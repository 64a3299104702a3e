// The page around the game: starts salvo.js with the arguments the desktop takes, keeps the
// browser's own handling of the mouse out of the game, and offers the recording at the end.
// With ?replay=URL it replays that recording (one of the page's own site) with salvo-headless
// instead, in a worker, and shows the verdict.
'use strict';

const kRecording = '/salvo-match.txt';
const params = new URLSearchParams(location.search);
const replayUrl = params.get('replay');
// As the page names it: an address can be as long as its maker likes.
const replayName =
    replayUrl && replayUrl.length > 80 ? replayUrl.slice(0, 80) + '\u2026' : replayUrl;

const canvas = document.getElementById('canvas');
const statusLine = document.getElementById('status');
const notice = document.getElementById('notice');
const warning = document.getElementById('warning');

/// What the tests read: the page's state, the passes per second of the game, the replay's
/// verdict.
const salvoPage = {
    state: 'loading',  // loading, running, ended, failed
    exitCode: null,
    passesPerSecond: null,
    output: [],
    recording: null,
    filesSaved: false,  // the player's files written to the browser's storage since the end
    lines: [],          // what the page said under the game (warn)
};
window.salvoPage = salvoPage;

function show(text) {
    notice.textContent = text;
    notice.hidden = !text;
}

function print(text) {
    salvoPage.output.push(text);
    console.log(text);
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

function offerRecording() {
    let text = null;
    try {
        text = FS.readFile(kRecording, {encoding: 'utf8'});
    } catch (e) {
        return;  // the match was not recorded to the end
    }
    salvoPage.recording = text;
    const link = document.getElementById('download');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.hidden = false;
}

function ended(code) {
    salvoPage.exitCode = code;
    salvoPage.state = code === 0 ? 'ended' : 'failed';
    if (document.fullscreenElement) document.exitFullscreen();
    if (code === 0) offerRecording();
    PlayersFiles.save().then(() => { salvoPage.filesSaved = true; }, () => {});
    show(code === 0 ? 'The match is over.' : 'The game stopped: ' + salvoPage.output.slice(-1));
    document.getElementById('again').hidden = false;
}

/// Counts the game's flips once a second: the canvas is drawn once a pass.
function countPasses() {
    let passes = 0;
    const context = canvas.getContext('2d');
    const draw = context.putImageData.bind(context);
    context.putImageData = (...args) => {
        if (salvoPage.firstFrameMs === undefined) salvoPage.firstFrameMs = performance.now();
        ++passes;
        return draw(...args);
    };
    let last = performance.now();
    setInterval(() => {
        const now = performance.now();
        salvoPage.passesPerSecond = passes * 1000 / (now - last);
        passes = 0;
        last = now;
        if (salvoPage.state === 'running')
            statusLine.textContent = salvoPage.passesPerSecond.toFixed(1) + ' passes/s';
    }, 1000);
}

function startGame() {
    window.Module = {
        canvas,
        arguments: ['--window', '--record', kRecording],
        preRun: [() => {
            ENV.SDL_VIDEODRIVER = 'emscripten';
            ENV.SALVO_NO_MESSAGE_BOX = '1';  // the page says it, not an alert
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
        },
        print,
        printErr: print,
        onExit: ended,
        onAbort: () => ended(-1),
    };
    show('Loading\u2026');
    loadScripts(['salvo-data.js', 'salvo.js']);
}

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

// The right button sends robots; the browser's menu must not open over the game.
document.addEventListener('contextmenu', e => e.preventDefault());

// Fullscreen: the whole page, and the pointer held inside so that edge scrolling works.
document.getElementById('fullscreen').addEventListener('click', () => {
    document.documentElement.requestFullscreen().then(() => canvas.requestPointerLock());
});
document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && document.pointerLockElement) document.exitPointerLock();
    canvas.focus();
});
canvas.addEventListener('mousedown', () => {
    if (document.fullscreenElement && !document.pointerLockElement) canvas.requestPointerLock();
    canvas.focus();
});

// The first click starts the sound: SDL resumes its AudioContext on the first press of a
// button or key anywhere in the page. The click lands on this button, not on the game.
const soundButton = document.getElementById('sound');
soundButton.addEventListener('click', () => {
    soundButton.hidden = true;
    canvas.focus();
});

document.getElementById('again').addEventListener('click', () => location.reload());

if (replayUrl)
    startReplay();
else
    startGame();
