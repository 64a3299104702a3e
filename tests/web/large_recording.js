// A recording of about 62 MB that replays as the short one does: 500,000 lines of clock
// readings on the title, where the game waits and the replay passes over them, put after the
// seed of tests/recordings/1.0.0-short.rec (the desktop's tests/e2e/replay_bounds.sh makes the
// same). Returns its size; run alone: node large_recording.js SHORT.rec OUT.rec
'use strict';
const fs = require('fs');

function writeLargeRecording(short, file) {
    const lines = fs.readFileSync(short, 'utf8').split('\n');
    const block = ('title clock' + ' 100x99'.repeat(16) + '\n').repeat(10000);
    const out = fs.openSync(file, 'w');
    try {
        fs.writeSync(out, lines.slice(0, 2).join('\n') + '\n');
        for (let i = 0; i < 50; ++i) fs.writeSync(out, block);
        fs.writeSync(out, lines.slice(2).join('\n'));
    } finally {
        fs.closeSync(out);
    }
    return fs.statSync(file).size;
}

module.exports = {writeLargeRecording};

if (require.main === module) console.log(writeLargeRecording(process.argv[2], process.argv[3]));
