// The page's scripts in the program, in two steps of the web build.
//
//   node page_scripts.js select ADS_JSON OUT.js SCRIPT... [--placement SCRIPT...]
//     Before the link: the scripts named, one after another, and those of the
//     placement network only when the operator's ads.json chooses it (the
//     simulated network's page never calls them).
//
//   node page_scripts.js minify TERSER PROGRAM.js SCRIPT...
//     After the link: the whole program's script (the glue, the page's
//     scripts and the program's own JavaScript) minified by terser, at
//     TERSER, in place. Names are shortened, top-level ones too, except those
//     reached from outside the file: Module, and every name that a page's
//     SCRIPT declares at its top level (crossroadsPage and the others, which
//     the page's tests and a developer's console use). Properties keep their
//     names, so the exports and every object's members stay as they are.
//     A script that cannot be minified fails the build, and the program's
//     script is removed so that the next build links it again.
'use strict';
const fs = require('fs');

function network(adsFile) {
  // Read as page_policy.py reads it: a file the game cannot read is the
  // game's to report, and its page is the simulated network's.
  try {
    const ads = JSON.parse(fs.readFileSync(adsFile, 'utf8'));
    return (ads && typeof ads.network === 'string') ? ads.network : 'simulated';
  } catch (e) {
    return 'simulated';
  }
}

function writeIfChanged(file, text) {
  if (!fs.existsSync(file) || fs.readFileSync(file, 'utf8') !== text) fs.writeFileSync(file, text);
}

function select(adsFile, out, rest) {
  const cut = rest.indexOf('--placement');
  const always = cut < 0 ? rest : rest.slice(0, cut);
  const placement = cut < 0 ? [] : rest.slice(cut + 1);
  const scripts = always.concat(network(adsFile) === 'ad_placement' ? placement : []);
  // Only a change rewrites the file, so an unchanged set relinks nothing.
  writeIfChanged(out, scripts.map((file) => fs.readFileSync(file, 'utf8')).join('\n'));
  return 0;
}

// The names a script declares at its top level, as this project writes
// them: `var name`, `function name` at the start of a line.
function topLevelNames(text) {
  const names = [];
  const declaration = /^(?:var|let|const|function)\s+([A-Za-z_$][\w$]*)/gm;
  for (let m; (m = declaration.exec(text));) names.push(m[1]);
  return names;
}

async function minifyProgram(terserAt, program, scripts) {
  const keep = new Set(['Module']);
  for (const file of scripts) for (const name of topLevelNames(fs.readFileSync(file, 'utf8'))) keep.add(name);
  try {
    const { minify } = require(terserAt);
    const result = await minify(fs.readFileSync(program, 'utf8'), {
      ecma: 2017,
      compress: { passes: 2 },
      mangle: { toplevel: true, reserved: [...keep] },
      format: { comments: false },
    });
    fs.writeFileSync(program + '.min', result.code + '\n');
    fs.renameSync(program + '.min', program);
    return 0;
  } catch (e) {
    const where = e.line ? `${program}:${e.line}:${e.col}: ` : `${program}: `;
    console.error(`page_scripts.js: ${where}${e.message}`);
    // Never one of the page's own scripts, should the arguments be mixed up.
    const own = scripts.some((file) => fs.existsSync(file) && fs.realpathSync(file) === fs.realpathSync(program));
    if (!own && fs.existsSync(program)) fs.rmSync(program);
    fs.rmSync(program + '.min', { force: true });
    return 1;
  }
}

async function main(argv) {
  const [step, ...args] = argv;
  if (step === 'select' && args.length >= 2) return select(args[0], args[1], args.slice(2));
  if (step === 'minify' && args.length >= 2) return minifyProgram(args[0], args[1], args.slice(2));
  console.error('usage: node page_scripts.js select ADS_JSON OUT.js SCRIPT... [--placement SCRIPT...]\n' +
                '       node page_scripts.js minify TERSER PROGRAM.js SCRIPT...');
  return 2;
}

main(process.argv.slice(2)).then((code) => process.exit(code));
