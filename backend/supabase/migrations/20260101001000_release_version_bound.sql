-- Release versions the update check can always compare: each dotted part has at most 9
-- digits (the admin form says so too), and the newest-release lookup compares versions
-- without casting, so no stored row can make it fail. It used to cast the parts to
-- integers, and one row with a longer part made the lookup raise for the whole channel,
-- which the client reads as "nothing published".
-- Needs the release-channel migration.

-- Sort key of a version: four parts, each zero-padded to 9 digits (a missing part counts 0,
-- as in the client's comparison). Never raises; a longer part is cut, which the lookup
-- below keeps out anyway.
create function private.version_key(p_version text) returns text
language sql immutable set search_path = '' as $$
  select string_agg(lpad(coalesce((string_to_array(p_version, '.'))[i], ''), 9, '0'), '' order by i)
  from generate_series(1, 4) as i
$$;
revoke execute on function private.version_key(text) from public, anon, authenticated;

-- The manifest of the channel's active release with the highest version, or null. Rows
-- outside the bound (stored before it) are not offered: the client could not compare them,
-- and one would hide every later release.
create or replace function public.latest_release_for(p_channel text) returns jsonb
language sql stable security definer set search_path = '' as $$
  select jsonb_build_object('version', r.version, 'url', r.url, 'sha256', r.sha256,
                            'notes', r.notes, 'mandatory', r.mandatory)
  from public.app_releases r
  where r.active and r.channel = p_channel
    and r.version ~ '^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$'
  order by private.version_key(r.version) collate "C" desc, r.id desc
  limit 1
$$;

create or replace function public.admin_publish_release_for(p_channel text, v text, u text, sha text, n text, m boolean)
returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  v_version text := btrim(coalesce(v, ''));
  v_url text := btrim(coalesce(u, ''));
  v_digest text := lower(btrim(coalesce(sha, '')));
  v_notes text := nullif(btrim(coalesce(n, '')), '');
begin
  if p_channel is null or p_channel not in ('windows', 'android') then
    raise exception 'Geçersiz kanal.' using errcode = '22023';
  end if;
  if v_version !~ '^[0-9]+(\.[0-9]+){0,3}$' then
    raise exception 'Sürüm en fazla dört sayıdan oluşmalı (örn. 1.0.1).' using errcode = '22023';
  end if;
  if v_version !~ '^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$' then
    raise exception 'Sürüm numarasının her parçası en çok 9 basamak olabilir.' using errcode = '22023';
  end if;
  if v_url !~ '^https://' then
    raise exception 'İndirme adresi https:// ile başlamalı.' using errcode = '22023';
  end if;
  if v_digest !~ '^[0-9a-f]{64}$' then
    raise exception 'SHA-256 64 onaltılık karakter olmalı.' using errcode = '22023';
  end if;
  if char_length(v_notes) > 4000 then
    raise exception 'Notlar en fazla 4000 karakter olabilir.' using errcode = '22023';
  end if;
  insert into public.app_releases (version, url, sha256, notes, mandatory, active, channel)
  values (v_version, v_url, v_digest, v_notes, coalesce(m, false), true, p_channel);
  perform private.audit(actor, 'publish_release', p_channel || ' ' || v_version, v_url);
end
$$;

-- A release already stored outside the bound is switched off (the lookup skips it anyway),
-- so that the admin tab shows what users get.
update public.app_releases set active = false
where active and version !~ '^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$';

alter table public.app_releases drop constraint app_releases_version_check;
alter table public.app_releases add constraint app_releases_version_check
  check (version ~ '^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$') not valid;
-- Validated over the stored rows when none of them is outside the bound.
do $$
begin
  alter table public.app_releases validate constraint app_releases_version_check;
exception when check_violation then
  raise notice 'app_releases keeps releases outside the version bound (switched off); not validated';
end
$$;
