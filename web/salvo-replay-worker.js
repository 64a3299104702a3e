// The replayer behind ?replay=: salvo-headless in a worker of the page, so that the page answers
// however long the recording takes to read and to replay. The page posts {url} (an address of
// its own site); the worker answers with messages {kind, ...}: 'print' (text, a line of the
// replayer), 'started', 'exit' (code) and 'failed' (text, why the replay cannot run).
'use strict';

const kFolder = '/recording';
const kFile = 'replay.txt';
const kPieceBytes = 256 << 10;

function post(kind, fields) {
    postMessage(Object.assign({kind}, fields));
}

/// The recording, kept by the browser as a Blob and read by the replayer a piece at a time
/// (emscripten's WORKERFS): neither the worker's memory nor the page's ever holds it whole.
async function fetchRecording(url) {
    // Only the page's own site, also after a redirection.
    const response = await fetch(url, {mode: 'same-origin', credentials: 'same-origin'});
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    const blob = await response.blob();
    FS.mkdir(kFolder);
    FS.mount(WORKERFS, {blobs: [{name: kFile, data: blob}]}, kFolder);
    const node = FS.lookupPath(kFolder + '/' + kFile).node;
    node.stream_ops = Object.assign({}, node.stream_ops, {read: pieceReader(blob)});
}

/// Reads of `blob` through a piece of kPieceBytes: the replayer asks for a few kilobytes at a
/// time, and each of WORKERFS's own reads of the Blob costs as much as a whole piece.
function pieceReader(blob) {
    const reader = new FileReaderSync();
    let start = 0, piece = new Uint8Array(0);
    return (stream, buffer, offset, length, position) => {
        if (position >= blob.size) return 0;
        if (position < start || position >= start + piece.length) {
            start = position;
            const slice = blob.slice(start, start + kPieceBytes);
            piece = new Uint8Array(reader.readAsArrayBuffer(slice));
        }
        const from = position - start;
        const count = Math.min(length, piece.length - from);
        buffer.set(piece.subarray(from, from + count), offset);
        return count;
    };
}

self.onmessage = ({data}) => {
    self.Module = {
        arguments: ['--replay', kFolder + '/' + kFile],
        preRun: [() => {
            addRunDependency('recording');
            fetchRecording(data.url).then(
                () => removeRunDependency('recording'),
                e => post('failed', {text: 'cannot load the recording: ' + (e.message || e)}));
        }],
        onRuntimeInitialized: () => post('started'),
        print: text => post('print', {text}),
        printErr: text => post('print', {text}),
        onExit: code => post('exit', {code}),
        onAbort: what => post('failed', {text: 'the replayer stopped: ' + what}),
    };
    try {
        importScripts('salvo-data.js', 'salvo-headless.js');
    } catch (e) {
        post('failed', {text: 'the replayer did not load: ' + (e.message || e)});
    }
};
