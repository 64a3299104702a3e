// The page end to end in headless Chromium: the title (its pixels against the desktop's), a
// click that starts the sound, taps and clicks on the title that the game lets pass, space, a
// band over the squad and an order, Esc; the page's
// recording is written to WORK/page.rec for the desktop to replay. Then a desktop recording
// replayed in the page with ?replay=.
// Usage: node e2e.js SITE RECORDINGS WORK TITLE.rgb
'use strict';

const fs = require('fs');
const path = require('path');
const {waitFor, check, runInBrowser} = require('./browser');

const [site, recordings, work, titleRgb] = process.argv.slice(2);
const kWidth = 640, kHeight = 480;
const kScale = 2;  // the page is sized so that the picture is doubled exactly
// A screen that takes touches, as a phone's: puppeteer reloads the page when this changes, so
// every viewport the test sets says it.
const kTouch = true;

/// The game pixel (x, y) on the page: the canvas shows the picture doubled, from its corner.
function onPage(box, x, y) {
    return {x: box.x + (x + 0.5) * kScale, y: box.y + (y + 0.5) * kScale};
}

async function compareTitle(page) {
    const desktop = fs.readFileSync(titleRgb);
    // Every game pixel, read at the first of the four canvas pixels that show it.
    const pixels = await page.evaluate((w, h, s) => {
        const canvas = document.getElementById('canvas');
        const data = canvas.getContext('2d').getImageData(0, 0, w * s, h * s).data;
        const rgb = [];
        for (let y = 0; y < h; ++y)
            for (let x = 0; x < w; ++x) {
                const i = 4 * (y * s * w * s + x * s);
                rgb.push(data[i], data[i + 1], data[i + 2]);
            }
        return rgb;
    }, kWidth, kHeight, kScale);
    fs.writeFileSync(path.join(work, 'page-title.rgb'), Buffer.from(pixels));
    // The text the game draws on the title is blended by SDL's blitter, which rounds a few
    // values one step otherwise in its SIMD form on the desktop than in its plain C form in the
    // page; every other value is the same.
    let offByOne = 0, wrong = 0;
    for (let i = 0; i < pixels.length; ++i) {
        const difference = Math.abs(pixels[i] - desktop[i]);
        if (difference === 1) ++offByOne;
        if (difference > 1) ++wrong;
    }
    check(pixels.length === desktop.length && wrong === 0,
          'the title shows the desktop\'s pixels (' + wrong + ' of ' + pixels.length +
              ' values differ by more than one step, ' + offByOne + ' by one)');
}

async function playMatch(browser, base) {
    const page = await browser.newPage();
    page.on('console', m => { if (m.type() === 'error') console.log('page: ' + m.text()); });
    const opened = Date.now();
    await page.goto(base + '/');
    await waitFor(page, () => window.salvoPage.firstFrameMs !== undefined, 30, 'the title');
    const titleMs = await page.evaluate(() => window.salvoPage.firstFrameMs);
    console.log('title after ' + titleMs.toFixed(0) + ' ms (' + (Date.now() - opened) +
                ' ms from the test\'s request)');
    // The bar takes the room the browser gives it, under the game (or beside it, where the
    // page lays itself out for a touch screen): the window is made that much larger than the
    // doubled picture, and the game fits its canvas again.
    for (let attempt = 0; attempt < 3; ++attempt) {
        const bar = await page.evaluate(() => {
            const c = document.getElementById('canvas');
            return {width: innerWidth - c.clientWidth, height: innerHeight - c.clientHeight};
        });
        await page.setViewport({width: kWidth * kScale + bar.width,
                                height: kHeight * kScale + bar.height, hasTouch: kTouch});
        await new Promise(r => setTimeout(r, 300));
    }
    try {
        await waitFor(page, (w, h) => {
            const c = document.getElementById('canvas');
            return c.width === w && c.height === h;
        }, 10, 'the canvas to fit the page', kWidth * kScale, kHeight * kScale);
    } catch (e) {
        throw new Error(e.message + '; the canvas: ' + await page.evaluate(() => {
            const c = document.getElementById('canvas');
            return [c.width, c.height, c.clientWidth, c.clientHeight, innerWidth, innerHeight];
        }));
    }
    await new Promise(r => setTimeout(r, 500));
    await compareTitle(page);

    const canvas = await page.$('#canvas');
    const box = await canvas.boundingBox();
    const audioState = () => page.evaluate(() => {
        const sdl = window.Module.SDL2;
        return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
    // Headless Chromium runs a page's sound from the start, whatever its autoplay policy
    // says; a player's browser waits for the click.
    console.log('the sound before the click: ' + await audioState());
    let p = onPage(box, 320, 240);
    await page.mouse.click(p.x, p.y);
    await waitFor(page, () => window.Module.SDL2 && window.Module.SDL2.audioContext &&
                                  window.Module.SDL2.audioContext.state === 'running',
                  10, 'the sound to start after a click');
    check(await page.evaluate(() => document.getElementById('sound').hidden),
          'a click starts the sound (the AudioContext runs) and the game goes on');

    // Before the robots exist there is nothing to select: taps (a phone), a click and a double
    // click (a player giving the window the focus) leave the title as it is.
    await page.evaluate(() => {
        window.salvoTouches = 0;
        document.addEventListener('touchstart', () => ++window.salvoTouches, true);
    });
    for (const [x, y] of [[100, 100], [320, 240], [600, 400]]) {
        p = onPage(box, x, y);
        await page.touchscreen.tap(p.x, p.y);
        await new Promise(r => setTimeout(r, 200));
    }
    p = onPage(box, 200, 300);
    await page.mouse.click(p.x, p.y);
    await new Promise(r => setTimeout(r, 200));
    await page.mouse.click(p.x, p.y, {count: 2});
    await new Promise(r => setTimeout(r, 1000));
    const afterTaps = await page.evaluate(() => ({touches: window.salvoTouches,
                                                  state: window.salvoPage.state}));
    check(afterTaps.touches === 3 && afterTaps.state === 'running',
          'three taps, a click and a double click on the title keep the game (' +
              JSON.stringify(afterTaps) + ')');

    await page.keyboard.press('Space');
    await new Promise(r => setTimeout(r, 1500));
    // Shift and a drag: a band over the six robots in the top left corner.
    p = onPage(box, 100, 100);
    await page.mouse.move(p.x, p.y);
    await page.keyboard.down('Shift');
    await page.mouse.down();
    for (let k = 1; k <= 10; ++k) {
        p = onPage(box, 100 + 37 * k, 100 + 37 * k);
        await page.mouse.move(p.x, p.y);
        await new Promise(r => setTimeout(r, 30));
    }
    await page.mouse.up();
    await page.keyboard.up('Shift');
    await new Promise(r => setTimeout(r, 300));
    // A right click sends them.
    p = onPage(box, 420, 300);
    await page.mouse.click(p.x, p.y, {button: 'right'});
    await new Promise(r => setTimeout(r, 3000));
    // What a player sees, kept for a look: the page in play, and once the match has ended.
    await page.screenshot({path: path.join(work, 'page-play.png')});
    // One step quieter: the game writes its settings, which the page keeps for the next visit.
    await page.keyboard.press('Minus');
    const passRate = await page.evaluate(() => window.salvoPage.passesPerSecond);
    console.log('passes per second in play, as the page reports them: ' + passRate.toFixed(1));

    await page.keyboard.press('Escape');
    await waitFor(page, () => window.salvoPage.state !== 'running', 15, 'the match to end');
    const result = await page.evaluate(() => window.salvoPage);
    check(result.state === 'ended' && result.exitCode === 0, 'Esc ends the match');
    check(typeof result.recording === 'string' && result.recording.length > 0,
          'the page offers the recording');
    // The taps and clicks did nothing on the title, and the recording keeps what the player's
    // actions did, not the presses: space started the match.
    const titleLines = result.recording.split('\n').filter(l => /^title /.test(l));
    check(titleLines.includes('title start') && !titleLines.some(l => /^title down /.test(l)) &&
              /^\d+ digest /m.test(result.recording),
          'the recording holds the start on the title, no press, then the match');
    check(await page.evaluate(() => !document.getElementById('download').hidden &&
                                    !document.getElementById('again').hidden),
          'the page offers the recording and another match');
    await page.screenshot({path: path.join(work, 'page-ended.png')});
    fs.writeFileSync(path.join(work, 'page.rec'), result.recording);
    await waitFor(page, () => window.salvoPage.filesSaved, 10, 'the player\'s files to be kept');
    const settings = await page.evaluate(readSettings);
    const lowered = /^volume = 9$/m.test(settings);
    check(lowered, 'the - key lowered the volume in the settings' + (lowered ? '' : ': ' + settings));
    fs.writeFileSync(path.join(work, 'page-output.txt'), result.output.join('\n') + '\n');
    await page.close();
    return {titleMs, passRate};
}

/// The settings file as the game left it, or what stands in the way, with the game's output.
function readSettings() {
    try {
        return FS.readFile('/home/web_user/.config/salvo/settings', {encoding: 'utf8'});
    } catch (e) {
        return 'no settings file (' + e + '); the game said: ' + window.salvoPage.output.join(' | ');
    }
}

/// The next visit finds the settings the last one left.
async function visitAgain(browser, base) {
    const page = await browser.newPage();
    await page.goto(base + '/');
    await waitFor(page, () => window.salvoPage.state === 'running', 30, 'the game');
    const settings = await page.evaluate(readSettings);
    const kept = /^volume = 9$/m.test(settings);
    check(kept, 'the next visit starts with the settings kept' + (kept ? '' : ': ' + settings));
    await page.close();
}

async function replayInPage(browser, base, recording) {
    const page = await browser.newPage();
    await page.goto(base + '/?replay=' + encodeURIComponent('/recordings/' + recording));
    await waitFor(page, () => ['ended', 'failed'].includes(window.salvoPage.state), 300,
                  'the replay of ' + recording);
    const result = await page.evaluate(() => window.salvoPage);
    const verdict = result.output.filter(line => line.startsWith('replay')).join(' | ');
    console.log(recording + ' in the page: ' + verdict);
    check(result.exitCode === 0 && verdict.startsWith('replay matched'),
          'the desktop recording ' + recording + ' replays in the page with every digest equal');
    await page.close();
}

runInBrowser({'/recordings/': recordings, '/': site},
             {width: kWidth * kScale, height: kHeight * kScale, hasTouch: kTouch},
             async (browser, base) => {
                 const figures = await playMatch(browser, base);
                 await visitAgain(browser, base);
                 await replayInPage(browser, base, '1.0.0-short.rec');
                 await replayInPage(browser, base, '1.0.0-fight.rec');  // shots and wrecks
                 fs.writeFileSync(path.join(work, 'figures.json'), JSON.stringify(figures) + '\n');
             });
