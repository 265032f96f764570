#!/usr/bin/env node
'use strict';
// Builds the five content files shipped with Kalendra from the calendar
// engine and the hand-written sources in sources/. Output goes to content/
// and is byte-for-byte the same on every run.

// The localisation library the engine uses prints an advertisement on first
// use unless told not to.
process.env.I18NEXT_NO_SUPPORT_NOTICE = '1';

const fs = require('fs');
const path = require('path');
const { Romcal } = require('romcal');
const { GeneralRoman_En } = require('@romcal/calendar.general-roman');
const { UnitedStates_En } = require('@romcal/calendar.united-states');
const R = require('./lib/rules');
const { correct, addUnitedStates } = require('./lib/corrections');
const S = require('./lib/sources');
const N = require('./lib/national');
const zlib = require('zlib');

const FIRST_YEAR = 2020;
const LAST_YEAR = 2050;
const OUT = path.join(__dirname, 'content');
const SRC = path.join(__dirname, 'sources');

const RANKS = new Set(['SOLEMNITY', 'FEAST', 'MEMORIAL', 'OPTIONAL_MEMORIAL', 'SUNDAY', 'WEEKDAY']);
const SEASON_NAMES = { ADVENT: 'Advent', CHRISTMAS_TIME: 'Christmas Time', LENT: 'Lent', PASCHAL_TRIDUUM: 'Paschal Triduum', EASTER_TIME: 'Easter Time', ORDINARY_TIME: 'Ordinary Time' };
const SEASONS = new Set(['ADVENT', 'CHRISTMAS_TIME', 'LENT', 'PASCHAL_TRIDUUM', 'EASTER_TIME', 'ORDINARY_TIME']);

const CALENDARS = [
  // General Roman Calendar: Epiphany on 6 January, Ascension and Corpus
  // Christi on Thursdays.
  { name: 'general', bundle: GeneralRoman_En, us: false,
    options: { epiphanyOnSunday: false, ascensionOnSunday: false, corpusChristiOnSunday: false } },
  // United States: Epiphany, Ascension and Corpus Christi on Sundays.
  { name: 'us', bundle: UnitedStates_En, us: true,
    options: { epiphanyOnSunday: true, ascensionOnSunday: true, corpusChristiOnSunday: true } },
];

// The national and regional calendars, each with the engine's own placement
// of Epiphany, Ascension and Corpus Christi. Written as differences from the
// General Roman Calendar to calendars/<id>.json.gz.
const NATIONAL_CALENDARS = Object.keys(N.NATIONAL).sort().map((id) => {
  const bundle = N.bundleOf(id);
  const where = R.placement({ ...bundle.particularConfig, moves: N.weekdayMoves(bundle) });
  return { name: id, bundle, us: false, national: true, options: where, where,
    solemnities: N.properSolemnities(bundle), feasts: N.fixedFeastsOf(bundle), reduced: N.reducedFeasts(bundle) };
});

// Facts of particular calendars that must survive any change of the engine:
// the patronal solemnity on its date (where not impeded: the solemnity rules
// place it then), and where Epiphany is kept.
const NATIONAL_FACTS = [
  { cal: 'ireland', solemnity: 'patrick_of_ireland_bishop', date: [3, 17] },
  { cal: 'england', solemnity: 'george_of_lydda_martyr', date: [4, 23] },
  { cal: 'wales', solemnity: 'david_of_wales_bishop', date: [3, 1] },
  { cal: 'poland', solemnity: 'our_lady_of_czestochowa', date: [8, 26] },
  { cal: 'mexico', solemnity: 'our_lady_of_guadalupe', date: [12, 12] },
  { cal: 'australia', solemnity: 'our_lady_help_of_christians', date: [5, 24] },
  { cal: 'canada', epiphanyOnSunday: true },
  { cal: 'france', epiphanyOnSunday: true },
  { cal: 'ireland', epiphanyOnSunday: false },
  { cal: 'poland', epiphanyOnSunday: false },
];

function checkNationalFacts(calendars) {
  for (const fact of NATIONAL_FACTS) {
    const cal = calendars.find((c) => c.name === fact.cal);
    if (!cal) fail(`no calendar ${fact.cal}`);
    if (fact.solemnity && String(cal.solemnities[fact.solemnity]) !== String(fact.date)) {
      fail(`${cal.name}: ${fact.solemnity} is not a solemnity on ${fact.date.join('/')}`);
    }
    if (fact.epiphanyOnSunday !== undefined && cal.where.epiphanyOnSunday !== fact.epiphanyOnSunday) {
      fail(`${cal.name}: Epiphany ${fact.epiphanyOnSunday ? 'on a Sunday' : 'on 6 January'} expected`);
    }
  }
}

function fail(msg) { console.error('generate: ' + msg); process.exit(1); }

// The season of a day is that of its first celebration. Easter Sunday closes
// the Triduum and opens Easter Time; it is shown as Easter Time.
function seasonOf(day) {
  const seasons = day.seasons || [];
  if (seasons.includes('EASTER_TIME')) return 'EASTER_TIME';
  return seasons[0];
}

// `base` is the corrected General Roman Calendar, for national calendars.
async function buildCalendar(cal, names, log, base) {
  const table = {};
  for (let y = FIRST_YEAR; y <= LAST_YEAR; y++) {
    const days = await new Romcal({ localizedCalendar: cal.bundle, scope: 'gregorian', ...cal.options }).generateCalendar(y);
    for (const [k, list] of Object.entries(days)) {
      if (!k.startsWith(String(y))) continue;
      const c = list.map((d) => (d.isOptional ? [d.id, d.rank, 1] : [d.id, d.rank]));
      table[k] = { s: seasonOf(list[0]), c };
      for (const d of list) if (!(d.id in names)) names[d.id] = d.name;
    }
    const yearLog = [];
    if (cal.national) {
      // The national solemnities first: the general corrections below may
      // need a day one of them wrongly holds (Saint Joseph anticipated to
      // Saturday 17 March 2035, where the engine keeps Saint Patrick).
      N.removeOptionalSolemnities(table, y, yearLog);
      const properDates = N.placeProperSolemnities(table, y, cal.solemnities, cal.where, base, yearLog);
      N.restoreFeasts(table, y, cal.reduced, cal.where, properDates, yearLog);
      N.restoreAllSouls(table, y, cal.where, yearLog);
      correct(table, y, false, yearLog, { where: cal.where, feasts: cal.feasts });
    } else {
      correct(table, y, cal.us, yearLog);
    }
    if (cal.us) addUnitedStates(table, y, yearLog);
    for (const line of yearLog) log.push(`${cal.name} ${line}`);
  }
  return table;
}

// Checks every day of the table against the rules computed independently of
// the engine; any difference stops the build.
function verify(cal, table) {
  const start = R.utc(FIRST_YEAR, 1, 1);
  const end = R.utc(LAST_YEAR, 12, 31);
  for (let d = start; d <= end; d = R.addDays(d, 1)) {
    const k = R.key(d);
    const day = table[k];
    if (!day || !day.c.length) fail(`${cal.name}: no entry for ${k}`);
    if (!SEASONS.has(day.s)) fail(`${cal.name} ${k}: season ${day.s}`);
    day.c.forEach((c, i) => {
      if (!RANKS.has(c[1])) fail(`${cal.name} ${k}: rank ${c[1]} of ${c[0]}`);
      if (c.length > 2 && (i === 0 || !['OPTIONAL_MEMORIAL', 'MEMORIAL'].includes(c[1]))) fail(`${cal.name} ${k}: optional flag on ${c[0]}`);
      if (c[1] === 'OPTIONAL_MEMORIAL' && c.length < 3) fail(`${cal.name} ${k}: optional memorial ${c[0]} without flag`);
    });
  }
  const where = {};
  for (const [k, day] of Object.entries(table)) where[k] = day.c[0][0];
  for (let y = FIRST_YEAR; y <= LAST_YEAR; y++) {
    const kd = R.keyDates(y, cal.where === undefined ? cal.us : cal.where);
    const expect = { ...kd, immaculate_heart_of_mary: R.addDays(kd.most_sacred_heart_of_jesus, 1) };
    const feasts = cal.national ? cal.feasts : R.fixedFeasts(cal.us);
    const solemnityDates = new Set(Object.entries(kd)
      .filter(([id]) => !['mary_mother_of_the_church', 'baptism_of_the_lord', 'holy_family_of_jesus_mary_and_joseph', 'presentation_of_the_lord'].includes(id))
      .map(([, d]) => R.key(d)));
    if (cal.national) for (const k of verifyProperSolemnities(cal, table, y)) solemnityDates.add(k);
    for (const [id, date] of Object.entries(expect)) {
      let k = R.key(date);
      // The two Marian memorials tied to Pentecost give way to a feast or a
      // solemnity on their day, known from the rules rather than from the table.
      // In a national calendar a proper feast impedes them too.
      if (['mary_mother_of_the_church', 'immaculate_heart_of_mary'].includes(id) &&
          (solemnityDates.has(k) || feasts[k.slice(5)] || (cal.national && table[k].c[0][1] === 'FEAST'))) continue;
      if (!cal.us && id === 'nativity_of_john_the_baptist' && k === R.key(kd.most_holy_body_and_blood_of_christ)) k = R.key(R.addDays(date, 1));
      if (where[k] !== id) fail(`${cal.name} ${y}: ${id} expected on ${k}, found ${where[k]}`);
    }
    verifyFeasts(cal, table, y, kd, feasts, solemnityDates);
    verifyDecrees(cal, table, y);
  }
}

// Each solemnity a national calendar adds is the day's own celebration on
// the day the rules give it, and is listed nowhere else that year. Returns
// the dates it holds.
function verifyProperSolemnities(cal, table, y) {
  const dates = [];
  for (const [id, { date }] of Object.entries(N.properSolemnityDates(y, cal.solemnities, cal.where))) {
    const k = R.key(date);
    const first = table[k].c[0];
    if (first[0] !== id || first[1] !== 'SOLEMNITY') fail(`${cal.name} ${k}: the solemnity ${id} expected, found ${first.join(' ')}`);
    for (const [dk, day] of Object.entries(table)) {
      if (dk.startsWith(String(y)) && dk !== k && day.c.some((c) => c[0] === id)) fail(`${cal.name} ${dk}: ${id} listed again, its day is ${k}`);
    }
    dates.push(k);
  }
  return dates;
}

// A feast kept on a fixed date is the day's own celebration unless a Sunday
// (feasts of the Lord excepted), a solemnity, Ash Wednesday, Holy Week or the
// Octave of Easter impedes it.
const FEASTS_OF_THE_LORD = new Set(['presentation_of_the_lord', 'transfiguration_of_the_lord', 'exaltation_of_the_holy_cross', 'dedication_of_the_lateran_basilica']);
function verifyFeasts(cal, table, y, kd, feasts, solemnityDates) {
  for (const [md, id] of Object.entries(feasts)) {
    const date = R.utc(y, Number(md.slice(0, 2)), Number(md.slice(3)));
    const k = R.key(date);
    if (solemnityDates.has(k) || k === R.key(kd.ash_wednesday)) continue;
    if (date >= kd.palm_sunday_of_the_passion_of_the_lord && date <= kd.divine_mercy_sunday) continue;
    if (R.weekday(date) === 0 && !FEASTS_OF_THE_LORD.has(id)) continue;
    const first = table[k].c[0];
    if (first[0] !== id || first[1] !== 'FEAST') fail(`${cal.name} ${k}: the feast ${id} expected, found ${first[0]} (${first[1]})`);
  }
  const baptism = table[R.key(kd.baptism_of_the_lord)].c[0];
  if (baptism[0] !== 'baptism_of_the_lord' || baptism[1] !== 'FEAST') fail(`${cal.name} ${y}: the Baptism of the Lord must be a feast, found ${baptism.join(' ')}`);
}

// Celebrations added by a decree appear from their first year on, never
// before; a Sunday or a higher-ranking day may impede them. Independence Day
// is kept only in the United States, after the day's own celebration.
function verifyDecrees(cal, table, y) {
  const lists = (k) => table[k].c.map((c) => c[0]);
  for (const [id, rule] of Object.entries(R.INSERTED)) {
    const date = R.utc(y, rule.date[0], rule.date[1]);
    const k = R.key(date);
    for (const [dk, day] of Object.entries(table)) {
      if (dk.startsWith(String(y)) && y < rule.from && day.c.some((c) => c[0] === id)) fail(`${cal.name} ${dk}: ${id} listed before ${rule.from}`);
    }
    const first = table[k].c[0];
    // In a national calendar a proper memorial impedes the optional ones.
    const free = R.weekday(date) !== 0 && !['SOLEMNITY', 'FEAST'].includes(first[1]) &&
      !(cal.national && first[1] === 'MEMORIAL') &&
      first[0] !== 'ash_wednesday' && !first[0].startsWith('holy_');
    const want = y >= rule.from ? id : rule.before;
    if (free && want && !lists(k).includes(want)) fail(`${cal.name} ${k}: ${want} expected, found ${lists(k).join(', ')}`);
  }
  const july4 = R.key(R.utc(y, 7, 4));
  const at = lists(july4).indexOf('independence_day');
  if (!cal.us && at !== -1) fail(`${cal.name} ${july4}: independence_day is kept only in the United States`);
  if (cal.us && R.weekday(R.utc(y, 7, 4)) !== 0 && at !== 1) fail(`${cal.name} ${july4}: independence_day expected after the day's own celebration`);
}

// Every credit belongs to a celebration of the calendars, to a Sunday of one
// year of the cycle (advent_4_sunday_c) or to a season's rotation
// (season_LENT_3), and names a painting in paintings/; every painting there is
// named by a credit.
const PAINTINGS = path.join(__dirname, 'paintings');
function checkCredits(images, used) {
  const files = new Set(fs.existsSync(PAINTINGS) ? fs.readdirSync(PAINTINGS).filter((f) => !f.startsWith('.')) : []);
  const named = new Set();
  for (const [k, img] of Object.entries(images)) {
    const cycled = /^(.+_sunday)_[abc]$/.exec(k);
    const season = /^season_([A-Z_]+)_([1-9][0-9]*)$/.exec(k);
    const known = used.has(k) || (cycled && used.has(cycled[1])) || (season && SEASONS.has(season[1]));
    if (!known) fail(`credits.tsv: ${k} is neither a celebration, a cycled Sunday nor a seasonal key`);
    const file = img.file || `${k}.jpg`;
    if (!files.has(file)) fail(`credits.tsv: ${k} names ${file}, which is not in paintings/`);
    named.add(file);
  }
  for (const f of files) if (!named.has(f)) fail(`paintings/${f} is named by no credit`);
}

function sortedObject(obj) {
  const out = {};
  for (const k of Object.keys(obj).sort()) out[k] = obj[k];
  return out;
}

async function main() {
  const log = [];
  const engineNames = {};
  const calendars = {};
  for (const cal of CALENDARS) {
    calendars[cal.name] = sortedObject(await buildCalendar(cal, engineNames, log));
    verify(cal, calendars[cal.name]);
  }

  const used = new Set();
  for (const table of Object.values(calendars)) for (const day of Object.values(table)) for (const c of day.c) used.add(c[0]);

  // National calendars: their tables, and the engine's names for ids the
  // two calendars above do not use.
  checkNationalFacts(NATIONAL_CALENDARS);
  const national = {};
  for (const cal of NATIONAL_CALENDARS) {
    if (!N.ID_PATTERN.test(cal.name) || ['general', 'us'].includes(cal.name)) fail(`bad national calendar id ${cal.name}`);
    const engine = {};
    const table = sortedObject(await buildCalendar(cal, engine, log, calendars.general));
    verify(cal, table);
    national[cal.name] = { table, engine };
  }
  const usedAnywhere = new Set(used);
  for (const { table } of Object.values(national)) for (const day of Object.values(table)) for (const c of day.c) usedAnywhere.add(c[0]);

  // Display names: the engine's English names, then the hand-kept overrides.
  const names = {};
  const overrides = S.readTsv(path.join(SRC, 'names.tsv'), ['id', 'name']);
  const overrideMap = Object.fromEntries(overrides.map((r) => [r.id, r.name]));
  const displayName = (id, engine) => {
    let name = overrideMap[id] || engine[id];
    const m = /^advent_december_(\d+)$/.exec(id) || null;
    if (!overrideMap[id] && m) name = `Advent Weekday, December ${m[1]}`;
    const j = /^christmas_time_january_(\d+)$/.exec(id);
    if (!overrideMap[id] && j) name = `Christmas Weekday, January ${j[1]}`;
    if (!name) fail(`no display name for ${id}`);
    return name;
  };
  for (const id of [...used].sort()) names[id] = displayName(id, engineNames);
  for (const id of Object.keys(overrideMap)) if (!usedAnywhere.has(id)) fail(`names.tsv: ${id} is not used in any calendar`);

  // Paintings and notes on them. Keys that are not celebrations get a name
  // for the credits window: the Sunday with its year, or the season.
  const { images, art } = S.readCredits(path.join(SRC, 'credits.tsv'));
  checkCredits(images, usedAnywhere);
  for (const k of Object.keys(images).sort()) {
    if (names[k]) continue;
    const cycled = /^(.+_sunday)_([abc])$/.exec(k);
    const season = /^season_([A-Z_]+)_([0-9]+)$/.exec(k);
    if (cycled) names[k] = `${names[cycled[1]]} (Year ${cycled[2].toUpperCase()})`;
    else if (season) names[k] = `${SEASON_NAMES[season[1]]}, seasonal painting ${season[2]}`;
  }

  const calendarJson = JSON.stringify({ calendars, names: sortedObject(names), lastYear: LAST_YEAR,
    national: sortedObject(Object.fromEntries(NATIONAL_CALENDARS.map((cal) => [cal.name, N.NATIONAL[cal.name]]))) });

  // Each national calendar keeps only the days that differ from the General
  // Roman Calendar, and the names calendar.json lacks.
  const nationalFiles = {};
  for (const [id, { table, engine }] of Object.entries(national)) {
    const days = {};
    const own = {};
    for (const [k, day] of Object.entries(table)) {
      if (JSON.stringify(day) === JSON.stringify(calendars.general[k])) continue;
      days[k] = day;
      for (const c of day.c) if (!(c[0] in names)) own[c[0]] = displayName(c[0], engine);
    }
    const doc = { id, name: N.NATIONAL[id], base: 'general', lastYear: LAST_YEAR, names: sortedObject(own), days: sortedObject(days) };
    nationalFiles[id] = zlib.gzipSync(Buffer.from(JSON.stringify(sortedObject(doc)), 'utf8'), { level: 9 });
  }
  // They add at most 8 MB to the shipped content.
  const nationalBytes = Object.values(nationalFiles).reduce((n, gz) => n + gz.length, 0);
  if (nationalBytes > 8000000) fail(`the national calendars take ${nationalBytes} bytes, more than 8 MB`);

  // Article titles.
  const titles = S.readTsv(path.join(SRC, 'titles.tsv'), ['id', 'title']);
  const seen = new Set();
  for (const t of titles) {
    if (!used.has(t.id)) fail(`titles.tsv: ${t.id} is not used in any calendar`);
    if (seen.has(t.id)) fail(`titles.tsv: ${t.id} listed twice`);
    seen.add(t.id);
  }
  const sourcesTsv = titles.slice().sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0))
    .map((t) => `${t.id}\t${t.title}\n`).join('');

  // Biographies.
  const bios = S.readBios(path.join(SRC, 'bios.txt'));
  for (const id of Object.keys(bios)) if (!usedAnywhere.has(id)) fail(`bios.txt: ${id} is not used in any calendar`);
  const people = S.readList(path.join(SRC, 'saints.txt'));
  for (const id of people) {
    if (!used.has(id)) fail(`saints.txt: ${id} is not used in any calendar`);
    if (!bios[id] || !bios[id].years || !bios[id].bio) fail(`bios.txt: no years and bio for ${id}`);
  }


  fs.mkdirSync(OUT, { recursive: true });
  fs.writeFileSync(path.join(OUT, 'calendar.json'), calendarJson);
  const calDir = path.join(OUT, 'calendars');
  fs.rmSync(calDir, { recursive: true, force: true });
  fs.mkdirSync(calDir);
  for (const [id, gz] of Object.entries(nationalFiles)) fs.writeFileSync(path.join(calDir, `${id}.json.gz`), gz);
  fs.writeFileSync(path.join(OUT, 'images.json'), JSON.stringify(sortedObject(images), null, 1) + '\n');
  fs.writeFileSync(path.join(OUT, 'bios.json'), JSON.stringify(sortedObject(bios), null, 1) + '\n');
  fs.writeFileSync(path.join(OUT, 'art.json'), JSON.stringify(sortedObject(art), null, 1) + '\n');
  fs.writeFileSync(path.join(OUT, 'sources.tsv'), sourcesTsv);
  fs.writeFileSync(path.join(__dirname, 'corrections.log'), log.join('\n') + '\n');
  console.log(`generate: ${Object.keys(names).length} names, ${titles.length} titles, ${Object.keys(bios).length} biographies, ${Object.keys(images).length} paintings; ${log.length} corrections (corrections.log)`);
}

main().catch((e) => fail(e.stack || String(e)));
