'use strict';
// The national and regional calendars of the engine, and the rules for the
// solemnities they add to the General Roman Calendar. A table is
// { "yyyy-MM-dd": { s, c: [[id, rank(, 1)]] } }, as in corrections.js.

const R = require('./rules');

// Calendar id (the engine's package suffix) -> English name of the country
// or region. The United States are the "us" table of calendar.json.
const NATIONAL = {
  africa: 'Africa',
  americas: 'Americas',
  argentina: 'Argentina',
  asia: 'Asia',
  'asian-russia': 'Asian Russia',
  australia: 'Australia',
  austria: 'Austria',
  belgium: 'Belgium',
  bolivia: 'Bolivia',
  'bosnia-herzegovina': 'Bosnia and Herzegovina',
  brazil: 'Brazil',
  canada: 'Canada',
  chile: 'Chile',
  china: 'China',
  'costa-rica': 'Costa Rica',
  croatia: 'Croatia',
  'czech-republic': 'Czech Republic',
  denmark: 'Denmark',
  england: 'England',
  europe: 'Europe',
  'european-russia': 'European Russia',
  finland: 'Finland',
  france: 'France',
  germany: 'Germany',
  greece: 'Greece',
  guatemala: 'Guatemala',
  hungary: 'Hungary',
  india: 'India',
  ireland: 'Ireland',
  italy: 'Italy',
  japan: 'Japan',
  lebanon: 'Lebanon',
  lithuania: 'Lithuania',
  malta: 'Malta',
  mexico: 'Mexico',
  netherlands: 'Netherlands',
  'new-zealand': 'New Zealand',
  norway: 'Norway',
  panama: 'Panama',
  paraguay: 'Paraguay',
  peru: 'Peru',
  philippines: 'Philippines',
  poland: 'Poland',
  portugal: 'Portugal',
  'puerto-rico': 'Puerto Rico',
  romania: 'Romania',
  russia: 'Russia',
  scotland: 'Scotland',
  slovakia: 'Slovakia',
  slovenia: 'Slovenia',
  spain: 'Spain',
  'sri-lanka': 'Sri Lanka',
  sweden: 'Sweden',
  switzerland: 'Switzerland',
  ukraine: 'Ukraine',
  uruguay: 'Uruguay',
  venezuela: 'Venezuela',
  vietnam: 'Vietnam',
  wales: 'Wales',
};

const ID_PATTERN = /^[a-z][a-z-]{0,39}$/;

// The English bundle a calendar package exports: "new-zealand" -> NewZealand_En.
function bundleOf(id) {
  const pkg = require(`@romcal/calendar.${id}`);
  const name = id.split('-').map((w) => w[0].toUpperCase() + w.slice(1)).join('') + '_En';
  if (!pkg[name]) throw new Error(`@romcal/calendar.${id} exports no ${name}`);
  return pkg[name];
}

// The solemnities a calendar keeps on a fixed date beyond those of the
// General Roman Calendar: id -> [month, day]. Each id's definition is the
// last of its chain (general, then region, then country).
function properSolemnities(bundle) {
  const out = {};
  for (const [id, chain] of Object.entries(bundle.inputs)) {
    let date = null;
    let precedence = null;
    let optional = false;
    for (const def of chain) {
      if (def.dateDef) date = def.dateDef;
      if (def.precedence) precedence = def.precedence;
      if (def.isOptional !== undefined) optional = def.isOptional;
    }
    if (!/^PROPER_SOLEMNITY|^GENERAL_SOLEMNITY/.test(precedence || '') || optional) continue;
    if (chain.every((def) => def.fromCalendarId === 'general_roman')) continue;
    if (/^GENERAL_SOLEMNITY/.test(chain[0].precedence || '') && chain[0].fromCalendarId === 'general_roman') continue;
    if (!date || date.month === undefined || date.date === undefined || Object.keys(date).length !== 2) continue;
    out[id] = [date.month, date.date];
  }
  return out;
}

// Days a solemnity of a particular calendar cannot be kept on (table of
// liturgical days 1-4, General Norms 5 and 60): the Triduum, Christmas,
// Easter, Pentecost, Ash Wednesday, Holy Week, the Octave of Easter, the
// Sundays of Advent, Lent and Easter, the solemnities of the General
// Calendar and All Souls.
function impediment(date, kd, generalSolemnities) {
  const k = R.key(date);
  if (date >= kd.palm_sunday_of_the_passion_of_the_lord && date <= kd.divine_mercy_sunday) return 'Holy Week or the Octave of Easter';
  if (k === R.key(kd.ash_wednesday)) return 'Ash Wednesday';
  if (generalSolemnities.has(k)) return 'a solemnity of the General Roman Calendar';
  if (k === R.key(kd.commemoration_of_all_the_faithful_departed)) return 'All Souls';
  if (R.weekday(date) === 0 && (date >= kd.ash_wednesday && date <= kd.pentecost_sunday)) return 'a Sunday of Lent or Easter';
  const lastAdvent = R.addDays(kd.nativity_of_the_lord, -1);
  if (R.weekday(date) === 0 && date >= kd.advent_1_sunday && date <= lastAdvent) return 'a Sunday of Advent';
  return null;
}

// The dates of the General Roman Calendar's solemnities in a year, with the
// placement of the calendar at hand.
function generalSolemnityDates(kd) {
  const notSolemn = ['ash_wednesday', 'palm_sunday_of_the_passion_of_the_lord', 'friday_of_the_passion_of_the_lord', 'divine_mercy_sunday',
    'mary_mother_of_the_church', 'baptism_of_the_lord', 'holy_family_of_jesus_mary_and_joseph', 'advent_1_sunday',
    'commemoration_of_all_the_faithful_departed'];
  return new Set(Object.entries(kd).filter(([id]) => !notSolemn.includes(id)).map(([, d]) => R.key(d)));
}

// Where a proper solemnity fixed on `md` ([month, day]) is kept in year y:
// on its date unless impeded. Impeded in Holy Week or the Octave of Easter,
// it goes to the first free day after the Second Sunday of Easter, as the
// Annunciation does; on a Sunday of Advent, Lent or Easter, to the Monday
// (General Norms 5); otherwise to the nearest free day, the following one
// when two are as near (General Norms 60). `taken` holds dates already given
// to another transferred solemnity.
function properSolemnityDate(y, md, where, taken = new Set()) {
  const kd = R.keyDates(y, where);
  const general = generalSolemnityDates(kd);
  const free = (d) => !impediment(d, kd, general) && !taken.has(R.key(d)) && R.weekday(d) !== 0 && d.getUTCFullYear() === y;
  const date = R.utc(y, md[0], md[1]);
  const why = impediment(date, kd, general);
  if (!why) return { date, why: null };
  if (why === 'Holy Week or the Octave of Easter' || why.startsWith('a Sunday')) {
    let d = why.startsWith('a Sunday') ? date : kd.divine_mercy_sunday;
    do d = R.addDays(d, 1); while (!free(d));
    return { date: d, why };
  }
  for (let n = 1; ; n++) {
    if (free(R.addDays(date, n))) return { date: R.addDays(date, n), why };
    if (free(R.addDays(date, -n))) return { date: R.addDays(date, -n), why };
  }
}

// properSolemnityDate for every proper solemnity of a calendar in year y
// (id -> { date, why }): those kept on their own date first, so that one
// transferred does not land on another's day.
function properSolemnityDates(y, solemnities, where) {
  const out = {};
  const taken = new Set();
  const ids = Object.keys(solemnities).sort();
  for (const id of ids) {
    const at = properSolemnityDate(y, solemnities[id], where);
    if (!at.why) { out[id] = at; taken.add(R.key(at.date)); }
  }
  for (const id of ids) {
    if (out[id]) continue;
    out[id] = properSolemnityDate(y, solemnities[id], where, taken);
    taken.add(R.key(out[id].date));
  }
  return out;
}

// Puts each proper solemnity of a calendar on the day the rules give it in
// year y, as the day's own celebration; the engine sometimes keeps it on an
// impeded day or drops it. Returns the dates they hold; every change goes to
// the log.
function placeProperSolemnities(table, y, solemnities, where, base, log) {
  const held = new Set();
  for (const [id, { date, why }] of Object.entries(properSolemnityDates(y, solemnities, where))) {
    const want = R.key(date);
    held.add(want);
    const found = [];
    for (const [k, day] of Object.entries(table)) {
      if (!k.startsWith(String(y))) continue;
      day.c.forEach((c, i) => { if (c[0] === id) found.push({ key: k, index: i, rank: c[1] }); });
    }
    if (found.length === 1 && found[0].key === want && found[0].index === 0 && found[0].rank === 'SOLEMNITY') continue;
    const removed = [];
    for (const f of found.reverse()) {
      const day = table[f.key];
      if (f.key === want) continue;
      if (f.index === 0) {
        // The day loses its own celebration, and the solemnity had impeded
        // everything else: the day becomes what it is in the General Roman
        // Calendar.
        table[f.key] = JSON.parse(JSON.stringify(base[f.key]));
        removed.push(`${f.key}, now ${table[f.key].c.map((c) => c[0]).join(', ')}`);
        continue;
      }
      day.c.splice(f.index, 1);
      removed.push(f.key);
    }
    const day = table[want];
    const displaced = day.c.map((c) => c[0]).filter((c) => c !== id);
    if (['SOLEMNITY'].includes(day.c[0][1]) && day.c[0][0] !== id) throw new Error(`${id} cannot go to ${want}: it holds ${day.c[0][0]}`);
    day.c = [[id, 'SOLEMNITY']];
    const rule = why ? `a solemnity impeded by ${why} moves to the next free day` : 'a solemnity on its own date';
    log.push(`${want} ${id}: ${rule} (was ${displaced.join(', ') || 'nothing'}${removed.length ? '; removed from ' + removed.join(', ') : ''})`);
  }
  return held;
}

module.exports = { NATIONAL, ID_PATTERN, bundleOf, properSolemnities, properSolemnityDate, properSolemnityDates, placeProperSolemnities, impediment };

// The feasts of the General Roman Calendar kept on a fixed date, as this
// calendar keeps them (month-day -> id): a calendar may move one (Poland
// keeps Saints Philip and James away from 3 May) or raise it to a
// solemnity, which leaves it to the solemnity rules.
function fixedFeastsOf(bundle) {
  const out = {};
  for (const [md, id] of Object.entries(R.fixedFeasts(false))) {
    const chain = bundle.inputs[id];
    if (!chain) throw new Error(`${bundle.calendarName} lacks the feast ${id}`);
    let date = null;
    let precedence = null;
    for (const def of chain) {
      if (def.dateDef) date = def.dateDef;
      if (def.precedence) precedence = def.precedence;
    }
    if (/SOLEMNITY/.test(precedence)) continue;
    // An Apostle's day is a feast everywhere (table of liturgical days, 7);
    // a calendar that moves it keeps it a feast on the new date. The engine
    // ranks Saint Matthias a memorial where it moves him to 24 February.
    if (!/FEAST|MEMORIAL/.test(precedence)) throw new Error(`${bundle.calendarName} ranks ${id} ${precedence}`);
    if (date && date.month !== undefined && date.date !== undefined && Object.keys(date).length === 2) {
      out[`${String(date.month).padStart(2, '0')}-${String(date.date).padStart(2, '0')}`] = id;
    } else {
      out[md] = id;
    }
  }
  return out;
}

// Fixed-date solemnities of the General Roman Calendar that a calendar moves
// when they fall on a given weekday (England and Wales: Saints Peter and
// Paul and the Assumption from a Saturday or a Monday to the Sunday, All
// Saints from a Saturday, All Souls then from the Sunday to the Monday), in
// the form rules.placement takes.
const MOVABLE = ['peter_and_paul_apostles', 'assumption_of_the_blessed_virgin_mary', 'all_saints', 'commemoration_of_all_the_faithful_departed'];
function weekdayMoves(bundle) {
  const out = {};
  for (const id of MOVABLE) {
    for (const def of bundle.inputs[id] || []) {
      if (def.fromCalendarId === 'general_roman' || !def.dateExceptions) continue;
      for (const ex of [].concat(def.dateExceptions)) {
        const set = ex.setDate || {};
        if (ex.ifIsDayOfWeek === undefined || Object.keys(ex).length !== 2 || Object.keys(set).length !== 1 ||
            (set.addDay === undefined && set.subtractDay === undefined)) throw new Error(`${bundle.calendarName}: unknown exception for ${id}: ${JSON.stringify(ex)}`);
        out[id] = out[id] || {};
        out[id][ex.ifIsDayOfWeek] = set.addDay !== undefined ? set.addDay : -set.subtractDay;
      }
    }
  }
  return out;
}

// The feasts of the General Roman Calendar a calendar moves and the engine
// then ranks a memorial: id -> [month, day].
function reducedFeasts(bundle) {
  const out = {};
  for (const id of Object.values(R.fixedFeasts(false))) {
    let date = null;
    let precedence = null;
    for (const def of bundle.inputs[id]) {
      if (def.dateDef) date = def.dateDef;
      if (def.precedence) precedence = def.precedence;
    }
    if (/MEMORIAL/.test(precedence)) out[id] = [date.month, date.date];
  }
  return out;
}

// Gives each such feast back its rank on its date: the day's own
// celebration unless a Sunday, Ash Wednesday, Holy Week, the Octave of
// Easter or a solemnity impedes it, in which case it is omitted that year
// (General Norms 60).
function restoreFeasts(table, y, feasts, where, properDates, log) {
  const kd = R.keyDates(y, where);
  const general = generalSolemnityDates(kd);
  for (const id of Object.keys(feasts).sort()) {
    const date = R.utc(y, feasts[id][0], feasts[id][1]);
    const k = R.key(date);
    const impeded = R.weekday(date) === 0 || impediment(date, kd, general) || properDates.has(k);
    for (const [dk, day] of Object.entries(table)) {
      if (!dk.startsWith(String(y)) || (dk === k && !impeded)) continue;
      const at = day.c.findIndex((c) => c[0] === id);
      if (at === -1) continue;
      if (at === 0) throw new Error(`${id} is the own celebration of ${dk}, expected on ${k}`);
      day.c.splice(at, 1);
      log.push(`${dk} ${id}: an Apostle's feast ${impeded ? 'impeded, omitted' : `kept on ${k}, removed`}`);
    }
    if (impeded) continue;
    const day = table[k];
    if (day.c.length === 1 && day.c[0][0] === id && day.c[0][1] === 'FEAST') continue;
    const shown = day.c.map((c) => c[0]).join(', ');
    day.c = [[id, 'FEAST']];
    log.push(`${k} ${id}: an Apostle's day is a feast, not a memorial (was ${shown})`);
  }
}

// The Commemoration of All the Faithful Departed ranks with the solemnities
// (table of liturgical days, 3) and keeps 2 November even on a Sunday, unless
// the calendar moves it; the engine's calendars for Hungary and Slovakia
// make it a memorial, which a Sunday then drops.
function restoreAllSouls(table, y, where, log) {
  const id = 'commemoration_of_all_the_faithful_departed';
  const k = R.key(R.keyDates(y, where)[id]);
  const day = table[k];
  if (day.c.length === 1 && day.c[0][0] === id && day.c[0][1] === 'SOLEMNITY') return;
  for (const [dk, other] of Object.entries(table)) {
    if (dk.startsWith(String(y)) && dk !== k && other.c.some((c) => c[0] === id)) throw new Error(`${id} found on ${dk}, expected ${k}`);
  }
  const shown = day.c.map((c) => c.slice(0, 2).join(' ')).join(', ');
  day.c = [[id, 'SOLEMNITY']];
  log.push(`${k} ${id}: All Souls ranks with the solemnities (was ${shown})`);
}

// The engine lists the Dedication of Consecrated Churches whose date of
// consecration is unknown (Belgium, Canada, France, Slovakia) as an optional
// solemnity after the day's own celebration. It is the solemnity of those
// churches only, not a celebration of the country, and a solemnity is never
// optional: it is left out.
function removeOptionalSolemnities(table, y, log) {
  for (const [k, day] of Object.entries(table)) {
    if (!k.startsWith(String(y))) continue;
    const kept = day.c.filter((c, i) => i === 0 || !(c[1] === 'SOLEMNITY' && c.length > 2));
    if (kept.length === day.c.length) continue;
    const gone = day.c.filter((c) => !kept.includes(c)).map((c) => c[0]);
    day.c = kept;
    log.push(`${k} ${gone.join(', ')}: the solemnity of particular churches only, left out`);
  }
}

module.exports.fixedFeastsOf = fixedFeastsOf;
module.exports.removeOptionalSolemnities = removeOptionalSolemnities;
module.exports.restoreAllSouls = restoreAllSouls;
module.exports.reducedFeasts = reducedFeasts;
module.exports.weekdayMoves = weekdayMoves;
module.exports.restoreFeasts = restoreFeasts;
