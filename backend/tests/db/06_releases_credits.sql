-- The release lookup and the AI credits.
begin;
select * from no_plan();
call tests.seed();

insert into public.app_releases (version, url, sha256, notes, mandatory, active, channel) values
  ('1.0.9', 'https://e.com/1.0.9.exe', repeat('a', 64), null, false, true, 'windows'),
  ('1.0.10', 'https://e.com/1.0.10.exe', repeat('b', 64), 'Yenilikler', true, true, 'windows'),
  ('1.1', 'https://e.com/1.1.exe', repeat('c', 64), null, false, false, 'windows'),
  ('2.0', 'https://e.com/2.0.apk', repeat('d', 64), null, false, true, 'android'),
  ('3.0', 'https://e.com/old.exe', repeat('e', 64), null, false, true, null);

select is(tests.value_as(null, format('public.latest_release_for(%L)', channel)), nullif(expected, 'null')::jsonb, why)
from (values
  ('windows', '{"version": "1.0.10", "url": "https://e.com/1.0.10.exe", "sha256": "' || repeat('b', 64) ||
              '", "notes": "Yenilikler", "mandatory": true}',
   'the active release with the highest version (1.0.10 above 1.0.9; the inactive 1.1 left out)'),
  ('android', '{"version": "2.0", "url": "https://e.com/2.0.apk", "sha256": "' || repeat('d', 64) ||
              '", "notes": null, "mandatory": false}', 'channels are kept apart'),
  ('ios', 'null', 'null for a channel without releases'))
  as t(channel, expected, why);

-- Each version part has at most 9 digits, so every version compares without overflow.
select is(tests.try_as(tests.uid('admin'), format(
    $$select public.admin_publish_release_for('windows', %L, 'https://e.com/x.exe', repeat('f', 64), null, false)$$, v)),
  expected, 'publishing ' || v)
from (values
  ('1.0.999999999', 'ok'),
  ('1.0.99999999999', '22023: Sürüm numarasının her parçası en çok 9 basamak olabilir.'),
  ('2147483648', '22023: Sürüm numarasının her parçası en çok 9 basamak olabilir.'),
  ('0000000001.1', '22023: Sürüm numarasının her parçası en çok 9 basamak olabilir.'))
  as t(v, expected);
select throws_ok(
  $$insert into public.app_releases (version, url, sha256, channel) values ('1.0.99999999999', 'https://e.com/y.exe', repeat('a', 64), 'windows')$$,
  '23514', null, 'the table refuses a longer part too');
select is(tests.value_as(null, $$public.latest_release_for('windows')$$) ->> 'version', '1.0.999999999',
  'nine-digit parts compare as numbers (1.0.999999999 above 1.0.10)');

-- A row stored before the bound (or by hand) neither breaks the lookup nor hides the others.
alter table public.app_releases drop constraint app_releases_version_check;
insert into public.app_releases (version, url, sha256, channel) values
  ('1.0.99999999999', 'https://e.com/big.exe', repeat('a', 64), 'windows'),
  ('99999999999999999999999', 'https://e.com/huge.exe', repeat('a', 64), 'windows');
select is(tests.try_as(null, $$select public.latest_release_for('windows')$$), 'ok', 'the lookup does not raise');
select is(tests.value_as(null, $$public.latest_release_for('windows')$$) ->> 'version', '1.0.999999999',
  'the channel still gets its newest comparable release');

-- Credits: the quota answers without spending; a reservation takes one credit per call.
select is(tests.value_as(tests.uid('alice'), 'public.chat_quota()'), '{"used": 0, "limit": 40, "unlimited": false}'::jsonb,
  'a fresh chat quota');
select is(tests.value_as(tests.uid('alice'), 'public.chat_quota()') -> 'used', '0'::jsonb, 'reading the quota spends nothing');
select is(tests.value_as(tests.uid('admin'), 'public.ai_quota()') -> 'unlimited', 'true'::jsonb, 'admins have no limit');

create function pg_temp.reserve(p_who text, p_kind text) returns jsonb language sql as $$
  select tests.value_as(tests.service_id(), format('public.service_ai_reserve(%L, %L)', tests.uid(p_who), p_kind))
$$;
select is(pg_temp.reserve('alice', 'chat') - 'day', '{"status": "ok", "used": 1, "limit": 40, "unlimited": false}'::jsonb,
  'a reservation answers the counters after it');
update public.ai_usage set used = 39 where user_id = tests.uid('alice') and kind = 'chat';
select is(pg_temp.reserve('alice', 'chat') ->> 'used', '40', 'the last credit can be taken');
select is(pg_temp.reserve('alice', 'chat') - 'day', '{"status": "limit", "used": 40, "limit": 40, "unlimited": false}'::jsonb,
  'none beyond the limit');
select is((select used from public.ai_usage where user_id = tests.uid('alice') and kind = 'chat'), 40,
  'a refused reservation leaves the counter at the limit');
select is(pg_temp.reserve('alice', 'pdf') ->> 'used', '1', 'PDF credits are counted apart from chat credits');
select is(tests.value_as(tests.service_id(), format('public.service_ai_refund(%L, ''pdf'', %L)', tests.uid('alice'),
  (select day from public.ai_usage where user_id = tests.uid('alice') and kind = 'pdf'))) -> 'used', '0'::jsonb,
  'a failed call gives its credit back');
select is(tests.value_as(tests.service_id(), format('public.service_ai_refund(%L, ''pdf'', %L)', tests.uid('alice'),
  (select day from public.ai_usage where user_id = tests.uid('alice') and kind = 'pdf'))) -> 'used', '0'::jsonb,
  'a counter never goes below zero');
update public.ai_usage set day = day - 1 where user_id = tests.uid('alice') and kind = 'chat';
select is(tests.value_as(tests.uid('alice'), 'public.chat_quota()') -> 'used', '0'::jsonb, 'credits renew every day');
select is(pg_temp.reserve('admin', 'chat') -> 'unlimited', 'true'::jsonb, 'admins reserve without a limit');

create function pg_temp.reserve_with_consent(p_consent jsonb) returns text language plpgsql as $$
begin
  update auth.users set raw_user_meta_data = case when p_consent is null then raw_user_meta_data - 'consent_ai'
    else raw_user_meta_data || jsonb_build_object('consent_ai', p_consent) end
  where id = tests.uid('bob');
  return pg_temp.reserve('bob', 'chat') ->> 'status';
end
$$;
select is(pg_temp.reserve_with_consent(consent), 'no_consent', 'no reservation with consent_ai ' || coalesce(consent::text, 'missing'))
from (values ('false'::jsonb), ('"true"'::jsonb), ('null'::jsonb), (null)) t(consent);
select is((select count(*)::int from public.ai_usage where user_id = tests.uid('bob')), 0, 'nothing counted without consent');

select is(split_part(tests.try_as(tests.uid('alice'), sql), ':', 1), '42501', 'users cannot call ' || sql)
from (values ($$select public.service_ai_reserve(auth.uid(), 'chat')$$),
             ($$select public.service_ai_refund(auth.uid(), 'chat', current_date)$$),
             ($$select * from public.ai_usage$$)) t(sql);

select * from finish();
rollback;
