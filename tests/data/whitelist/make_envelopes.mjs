// Writes envelopes.json: whitelist envelopes sealed with Node's own AES-256-GCM, so the C++
// cipher is checked against an implementation other than itself. Deterministic: keys and
// nonces are derived from fixed labels, so running it again gives the same file.
//
//     node tests/data/whitelist/make_envelopes.mjs
//
// Node's default sort compares UTF-16 code units, which is the order the client must produce;
// the expected lists are computed here with it, from the values' usable forms as Node's own
// address checks and IDNA (WHATWG's domainToASCII) see them.

import { createCipheriv, createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { isIPv4, isIPv6 } from 'node:net';
import { dirname, join } from 'node:path';
import { domainToASCII, fileURLToPath } from 'node:url';

const derive = (label, length) => createHash('sha512').update(label).digest().subarray(0, length);
const sha256Hex = (bytes) => createHash('sha256').update(bytes).digest('hex');

const sharedKey = derive('tamrel whitelist test key', 32);
const otherKey = derive('tamrel whitelist other key', 32);
const additionalData = Buffer.from('vpn.whitelist.v1', 'utf8');

const payload = (rules) => ({
    schema_version: 1,
    generated_at: '2026-03-01T12:00:00Z',
    source_path: 'lists/whitelist.txt',
    source_sha256: 'ab'.repeat(32),
    rules,
});
const rule = (type, value) => ({ type, value });

const mixedRules = payload([
    rule('domain', 'b.example.com'),
    rule('cidr', '10.0.0.0/8'),
    rule('suffix', 'example.org'),
    rule('domain', 'B.example.com'),
    rule('domain', 'b.example.com'),
    rule('cidr', '2001:db8::/32'),
    rule('suffix', '.example.net'),
    rule('suffix', 'example.org'),
    rule('domain', ' padded.example '),
    rule('domain', ''),
    rule('domain', '\u{1F600}.example'),  // above U+FFFF: a surrogate pair in UTF-16
    rule('domain', '\uE000.example'),      // U+E000: after any surrogate in UTF-16
    rule('cidr', '192.168.1.0/24'),
    rule('domain', 'xn--bcher-kva.example'),
    rule('domain', 'b\u00fccher.example'),
]);

// Values a hostile or broken service might send: those without a usable form are left out and
// counted, the others kept in their usable form.
const unusableValues = payload([
    rule('cidr', '300.1.1.1/99'),
    rule('cidr', '10.0.0.0/33'),
    rule('cidr', '010.0.0.0/8'),
    rule('cidr', 'example.com'),
    rule('cidr', ' 172.16.0.0/12 '),
    rule('cidr', '::ffff:192.0.2.1'),
    rule('domain', 'has space.test'),
    rule('domain', 'new\nline.test'),
    rule('domain', 'a"b'),
    rule('domain', '-a.example'),
    rule('domain', 'kept.example'),
    rule('suffix', ''),
    rule('suffix', '*.example.net'),
    rule('suffix', 'caf\u00e9.example'),
]);

function seal({ plaintext, key = sharedKey, nonceLength = 12, aad = additionalData }, label) {
    const nonce = derive(`nonce ${label}`, nonceLength);
    const cipher = createCipheriv('aes-256-gcm', key, nonce, { authTagLength: 16 });
    cipher.setAAD(aad);
    const ciphertext = Buffer.concat([cipher.update(plaintext), cipher.final()]);
    return {
        schema_version: 1,
        algorithm: 'AES-256-GCM',
        key_id: 'test-2026',
        generated_at: '2026-03-01T12:00:05Z',
        payload_sha256: sha256Hex(plaintext),
        nonce: nonce.toString('base64'),
        ciphertext: ciphertext.toString('base64'),
        tag: cipher.getAuthTag().toString('base64'),
    };
}

const flip = (base64, index) => {
    const bytes = Buffer.from(base64, 'base64');
    bytes[index] ^= 0x01;
    return bytes.toString('base64');
};

const jsonBytes = (value) => Buffer.from(JSON.stringify(value), 'utf8');
const mixed = jsonBytes(mixedRules);
const unusable = jsonBytes(unusableValues);
const small = jsonBytes(payload([rule('domain', 'a.example'), rule('suffix', 'b.example')]));

// name -> [plaintext, how to seal, how to alter the sealed envelope]
const cases = {
    mixed_rules: [mixed, {}],
    empty_rules: [jsonBytes(payload([])), {}],
    unusable_values: [unusable, {}],
    nonce_1_byte: [small, { nonceLength: 1 }],
    nonce_8_bytes: [small, { nonceLength: 8 }],
    nonce_16_bytes: [small, { nonceLength: 16 }],
    nonce_60_bytes: [small, { nonceLength: 60 }],
    tampered_ciphertext: [small, {}, (e) => ({ ...e, ciphertext: flip(e.ciphertext, 5) })],
    tampered_nonce: [small, {}, (e) => ({ ...e, nonce: flip(e.nonce, 0) })],
    tampered_tag: [small, {}, (e) => ({ ...e, tag: flip(e.tag, 15) })],
    truncated_tag: [small, {}, (e) => ({
        ...e, tag: Buffer.from(e.tag, 'base64').subarray(0, 12).toString('base64'),
    })],
    other_additional_data: [small, { aad: Buffer.from('vpn.whitelist.v2', 'utf8') }],
    no_additional_data: [small, { aad: Buffer.alloc(0) }],
    other_key: [small, { key: otherKey }],
    upper_case_hash: [small, {}, (e) => ({ ...e, payload_sha256: e.payload_sha256.toUpperCase() })],
    lower_case_algorithm: [small, {}, (e) => ({ ...e, algorithm: 'aes-256-gcm' })],
    plaintext_not_utf8: [Buffer.from('{"rules":"\xff"}', 'latin1'), {}],
    plaintext_truncated_utf8: [Buffer.concat([small, Buffer.from([0xc3])]), {}],
    plaintext_array: [jsonBytes([]), {}],
    plaintext_not_json: [Buffer.from('rules: none', 'utf8'), {}],
    capitalised_rule_type: [jsonBytes(payload([rule('Domain', 'a.example')])), {}],
};

const sortedUnique = (values) => [...new Set(values)].sort();

// A rule's value as the client uses it, or null when it has none: an address or range of its
// family for "cidr", a name of LDH labels (in its ASCII form) otherwise; surrounding blanks cut.
const ldhName = /^(?=.{1,253}$)(?!-)[A-Za-z0-9-]{1,63}(?<!-)(\.(?!-)[A-Za-z0-9-]{1,63}(?<!-))*$/;
const decimalUpTo = (text, maximum) => /^(0|[1-9][0-9]{0,2})$/.test(text) && Number(text) <= maximum;
function usable({ type, value }) {
    const text = value.trim();
    if (type === 'cidr') {
        const [address, prefix, ...rest] = text.split('/');
        const family = isIPv4(address) ? 4 : isIPv6(address) && !address.includes('%') ? 6 : 0;
        const fits = family !== 0 && rest.length === 0 &&
            (prefix === undefined || decimalUpTo(prefix, family === 4 ? 32 : 128));
        return fits ? text : null;
    }
    if (ldhName.test(text)) {
        return text;
    }
    const ascii = /^[\x00-\x7f]*$/.test(text) ? '' : domainToASCII(text);
    return ldhName.test(ascii) ? ascii : null;
}

const out = {
    shared_key: sharedKey.toString('base64'),
    cases: Object.entries(cases).map(([name, [plaintext, sealing, alter = (e) => e]]) => {
        const entry = {
            name,
            envelope: alter(seal({ plaintext, ...sealing }, name)),
            plaintext_base64: plaintext.toString('base64'),
        };
        if (plaintext === mixed || plaintext === unusable || name === 'empty_rules') {
            const { rules } = JSON.parse(plaintext.toString('utf8'));
            const kept = rules.filter((r) => usable(r) !== null);
            entry.expected_entries = sortedUnique(
                kept.filter((r) => r.type !== 'suffix').map(usable));
            entry.expected_suffix_rules = sortedUnique(
                kept.filter((r) => r.type === 'suffix').map(usable));
            entry.expected_dropped = rules.length - kept.length;
        }
        return entry;
    }),
};

const target = join(dirname(fileURLToPath(import.meta.url)), 'envelopes.json');
writeFileSync(target, JSON.stringify(out, null, 2) + '\n');
