// The page on touch screens, played with the fingers only (puppeteer's touchscreen): a phone
// held upright and sideways, and a tablet. On each: the title, a tap that starts the sound,
// taps, a drag and two fingers on the title that change nothing, the Start button, a tap on a robot and a tap on the ground (an order), a band dragged over the
// squad and a tap that sends it, two fingers that scroll, a tap on the minimap, Pause twice,
// the sound buttons, the match played to its end, Start again for a second match. The test
// then ends the game with Esc (what a finger cannot, and needs not: the recording is written
// whole only when the game ends) and keeps the recording in WORK/DEVICE.rec for the desktop
// to replay, and screenshots for a look.
// Usage: node touch.js SITE SHORT_MATCH_FOLDER WORK ROBOTS.json
'use strict';

const fs = require('fs');
const path = require('path');
const {waitFor, check, runInBrowser, pictureOnPage} = require('./browser');

const [site, shortMatch, work, robotsJson] = process.argv.slice(2);
/// Where the player's robots stand when a match starts (the desktop's state), feet points.
const robots = JSON.parse(fs.readFileSync(robotsJson, 'utf8')).PlayerRobots;
const kMatchSeconds = 30;
const kDevices = [
    {name: 'phone-upright', width: 390, height: 844},
    {name: 'phone-sideways', width: 844, height: 390},
    {name: 'tablet', width: 1024, height: 768},
];

const pause = ms => new Promise(r => setTimeout(r, ms));

async function tap(page, p) {
    await page.touchscreen.tap(p.x, p.y);
    await pause(250);
}

/// One finger from `from` to `to` in `steps` moves.
async function drag(page, from, to, steps = 10) {
    const finger = await page.touchscreen.touchStart(from.x, from.y);
    for (let k = 1; k <= steps; ++k) {
        await finger.move(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps);
        await pause(30);
    }
    await finger.end();
    await pause(250);
}

/// Two fingers side by side, moved together by (dx, dy) page pixels.
async function twoFingers(page, centre, dx, dy, steps = 10) {
    const a = await page.touchscreen.touchStart(centre.x - 20, centre.y);
    const b = await page.touchscreen.touchStart(centre.x + 20, centre.y);
    for (let k = 1; k <= steps; ++k) {
        await a.move(centre.x - 20 + dx * k / steps, centre.y + dy * k / steps);
        await b.move(centre.x + 20 + dx * k / steps, centre.y + dy * k / steps);
        await pause(30);
    }
    await a.end();
    await b.end();
    await pause(400);
}

async function tapButton(page, key) {
    const box = await (await page.$('#keys button[data-key="' + key + '"]')).boundingBox();
    const view = page.viewport();
    check(box && box.width >= 40 && box.height >= 40 && box.x >= 0 && box.y >= 0 &&
              box.x + box.width <= view.width && box.y + box.height <= view.height,
          'the ' + key + ' button is on the screen, large enough for a finger (' +
              (box ? [box.x, box.y, box.width, box.height].map(v => v.toFixed(0)).join(' ') :
                     'none') + ')');
    await tap(page, {x: box.x + box.width / 2, y: box.y + box.height / 2});
}

/// Waits for the settings file the game writes to hold `line`, and says `what`.
async function settingsSay(page, line, what) {
    await waitFor(page, line => {
        try {
            return FS.readFile('/home/web_user/.config/salvo/settings', {encoding: 'utf8'})
                .split('\n').includes(line);
        } catch (e) {
            return false;
        }
    }, 10, what, line);
    check(true, what);
}

/// Resolves once the game has stopped flipping for a while: the end picture stands.
async function waitForEndPicture(page, seconds) {
    await waitFor(page, () => {
        const flips = window.Module.salvoFlips;
        const now = performance.now();
        if (window.lastFlips !== flips) {
            window.lastFlips = flips;
            window.lastFlipMs = now;
        }
        return now - window.lastFlipMs > 1500;
    }, seconds, 'the end of the match');
}

async function playOn(browser, base, device) {
    const page = await browser.newPage();
    await page.setViewport({width: device.width, height: device.height, hasTouch: true,
                            isMobile: true});
    await page.evaluateOnNewDocument(seconds => { window.salvoMatchSeconds = seconds; },
                                     kMatchSeconds);
    page.on('console', m => { if (m.type() === 'error') console.log('page: ' + m.text()); });
    const shot = name => page.screenshot({path: path.join(work, device.name + '-' + name + '.png')});
    await page.goto(base + '/');
    await waitFor(page, () => window.salvoPage.firstFrameMs !== undefined, 60, 'the title');
    await pause(500);
    const touchLayout = await page.evaluate(() => document.body.classList.contains('touch'));
    check(touchLayout, device.name + ': the page knows a touch screen');
    // The picture keeps its shape and fills the width or the height it is given.
    const shape = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return {pixels: [c.width, c.height], box: [c.clientWidth, c.clientHeight],
                view: [innerWidth, innerHeight]};
    });
    // The box's size may be fractional (390 x 292.5), the canvas's pixels are whole.
    check(Math.abs(shape.pixels[0] - shape.box[0]) <= 1 &&
              Math.abs(shape.pixels[1] - shape.box[1]) <= 1,
          device.name + ': the canvas is drawn at its size on the page, never squashed (' +
              JSON.stringify(shape) + ')');
    const picture = await pictureOnPage(page);
    const fills = Math.max(picture.width / shape.view[0], picture.height / shape.view[1]);
    console.log(device.name + ': the picture is ' + picture.width.toFixed(0) + ' x ' +
                picture.height.toFixed(0) + ' on a ' + shape.view.join(' x ') + ' screen');
    check(fills > 0.7, device.name + ': the picture fills ' + (100 * fills).toFixed(0) +
                           '% of the screen\'s width or height');
    await shot('title');

    // The first tap starts the sound and goes no further; Start starts the match.
    await tap(page, picture.at(320, 240));
    await waitFor(page, () => document.getElementById('sound').hidden, 10, 'the sound button');
    check(true, device.name + ': a tap starts the sound');
    // Before the robots exist there is nothing to select or send: taps (two quick ones where
    // robot 0 will stand), a finger dragged, the minimap and two fingers leave the title as it
    // is, and the game runs on.
    for (const [x, y] of [[180, 180], [600, 100]]) await tap(page, picture.at(x, y));
    const robotZero = picture.at(robots[0].X, robots[0].Y - 30);
    await page.touchscreen.tap(robotZero.x, robotZero.y);
    await tap(page, robotZero);
    await drag(page, picture.at(100, 100), picture.at(400, 300));
    await tap(page, picture.at(40, 420));
    await twoFingers(page, picture.at(400, 200), -100 * picture.width / 640, 0);
    const flipsOnTitle = await page.evaluate(() => window.Module.salvoFlips);
    await pause(1000);
    const onTitle = await page.evaluate(() => ({state: window.salvoPage.state,
                                                flips: window.Module.salvoFlips}));
    check(onTitle.state === 'running' && onTitle.flips - flipsOnTitle > 20,
          device.name + ': taps, a drag, the minimap and two fingers on the title keep the game (' +
              onTitle.state + ', ' + (onTitle.flips - flipsOnTitle) + ' frames a second)');
    await shot('title-touched');
    await tapButton(page, 'space');
    await pause(1500);

    // A robot tapped is selected; a tap on the ground sends it.
    const first = robots[0];
    await tap(page, picture.at(first.X, first.Y - 30));
    await tap(page, picture.at(420, 200));
    await pause(800);
    // A band over the squad, then a tap that sends all of it.
    await drag(page, picture.at(100, 100), picture.at(470, 470));
    await tap(page, picture.at(500, 300));
    await pause(1000);
    await shot('play');
    // Two fingers to the left: the view goes right, three steps of 50 game pixels and more.
    await twoFingers(page, picture.at(400, 200), -200 * picture.width / 640, 0);
    await pause(500);
    await shot('scrolled');
    // The device turned during a drag, and the canvas for a moment of no size under the
    // finger (the browser then reports the finger at a position divided by zero): the game
    // goes on.
    const flipsBefore = await page.evaluate(() => window.Module.salvoFlips);
    const from = picture.at(300, 150);
    const finger = await page.touchscreen.touchStart(from.x, from.y);
    await finger.move(from.x + 30, from.y + 30);
    await page.evaluate(() => { document.getElementById('canvas').style.width = '0px'; });
    await finger.move(from.x + 40, from.y + 40);
    await page.setViewport({width: device.height, height: device.width, hasTouch: true,
                            isMobile: true});
    await finger.move(from.x + 50, from.y + 50);
    await page.evaluate(() => { document.getElementById('canvas').style.width = ''; });
    await finger.end();
    await page.setViewport({width: device.width, height: device.height, hasTouch: true,
                            isMobile: true});
    await pause(1000);
    const flipsAfter = await page.evaluate(() => window.Module.salvoFlips);
    check(flipsAfter - flipsBefore > 30,
          device.name + ': turned and squeezed to nothing during a drag, the game goes on (' +
              (flipsAfter - flipsBefore) + ' passes)');
    // The minimap's top-left corner brings the view back to the world's corner.
    await tap(page, picture.at(14, 394));
    await pause(500);
    await tapButton(page, 'p');
    await pause(700);
    await shot('paused');
    await tapButton(page, 'p');
    // The sound's buttons act on the settings (they never reach the match or its recording).
    await tapButton(page, 'minus');
    await settingsSay(page, 'volume = 9', 'the - button lowered the volume');
    await tapButton(page, 'plus');
    await settingsSay(page, 'volume = 10', 'the + button raised it again');
    await tapButton(page, 'm');
    await settingsSay(page, 'mute = on', 'the M button muted the sound');
    await tapButton(page, 'm');
    await settingsSay(page, 'mute = off', 'the M button again gave the sound back');

    await waitForEndPicture(page, kMatchSeconds + 30);
    await shot('end');
    check(await page.evaluate(() => window.salvoPage.state === 'running'),
          device.name + ': the match ran to its end');
    await tapButton(page, 'space');  // play again
    await pause(2000);
    const again = await page.evaluate(() => window.salvoPage.passesPerSecond);
    check(again > 20, device.name + ': Start on the end picture plays again (' +
                          again.toFixed(1) + ' passes/s)');
    await shot('again');

    await page.keyboard.press('Escape');
    await waitFor(page, () => window.salvoPage.state !== 'running', 15, 'the game to end');
    const result = await page.evaluate(() => window.salvoPage);
    check(result.state === 'ended' && typeof result.recording === 'string',
          device.name + ': the game ended and offers its recording');
    fs.writeFileSync(path.join(work, device.name + '.rec'), result.recording);
    await page.close();
}

// The test build of the game, with its short matches, in place of the game.
function shortMatchProgram(url, response) {
    if (url !== '/salvo.js' && url !== '/salvo.wasm') return false;
    const data = fs.readFileSync(path.join(shortMatch, url.slice(1)));
    response.writeHead(200, {'Content-Type': url.endsWith('.js') ? 'text/javascript' :
                                                                   'application/wasm',
                             'Cache-Control': 'no-store'});
    response.end(data);
    return true;
}

runInBrowser({'/': site}, {width: 844, height: 390, hasTouch: true}, async (browser, base) => {
    for (const device of kDevices) {
        // A context of its own: no service worker or storage from the device before.
        const context = await browser.createBrowserContext();
        await playOn(context, base, device);
        await context.close();
    }
}, shortMatchProgram);
